#pragma once

// A fake application handle and an in-memory responder for driving commands without a window.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/invoke.h>

namespace quillmere::testing {

class RecordingResponder final : public vessa::InvokeResponder {
public:
    void respond(vessa::InvokeAnswer answer) override;
    // The answer, once it came within `timeout`.
    std::optional<vessa::InvokeAnswer> wait(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool answered() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<vessa::InvokeAnswer> m_answer;
    int m_count = 0;
};

class FakeAppHandle final : public vessa::AppHandle {
public:
    const vessa::Context& context() const override { return m_context; }
    const vessa::AppPaths& paths() const override { return m_paths; }
    const std::vector<std::string>& launch_args() const override { return m_args; }
    vessa::Result<void> emit(std::string_view event, const vessa::Json& payload) override;
    vessa::Result<void> emit_to(std::string_view, std::string_view event, const vessa::Json& payload) override {
        return emit(event, payload);
    }
    vessa::ListenerId listen(std::string, vessa::EventListener) override { return 0; }
    void unlisten(vessa::ListenerId) override {}
    void run_on_main(std::function<void()> work) override { work(); }
    void exit(int) override {}
    bool focus_window(std::string_view) override { return false; }
    vessa::Result<void> open_external(std::string_view) override { return {}; }
    void set_external_opener(ExternalOpener) override {}
    std::string convert_file_src(std::string_view path) const override { return std::string(path); }

    std::vector<vessa::Event> emitted() const;

private:
    vessa::Context m_context;
    vessa::AppPaths m_paths;
    std::vector<std::string> m_args{"quillmere"};
    mutable std::mutex m_mutex;
    std::vector<vessa::Event> m_emitted;
};

struct DispatchedCall {
    bool handled = false;
    // Whether the call had been answered or moved away when the dispatcher returned.
    bool settled_at_return = false;
    std::shared_ptr<RecordingResponder> responder;
};

// Hands one call to the dispatcher, as the bridge does.
DispatchedCall dispatch(vessa::AppHandle& app, std::string command, vessa::Json args = vessa::Json::object());

} // namespace quillmere::testing
