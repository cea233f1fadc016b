#pragma once

// A fake application handle that records what it emits, and an in-memory responder, for driving
// commands without a window.

#include <chrono>
#include <condition_variable>
#include <functional>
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

class FakeAppHandle : public vessa::AppHandle {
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

    vessa::Context& mutable_context() { return m_context; }
    vessa::AppPaths& mutable_paths() { return m_paths; }
    // Runs after each emit is recorded, on the emitting thread.
    void on_emit(std::function<void(const vessa::Event&)> hook);
    // While set, emits fail as they do once the event bridge has closed, and nothing is recorded.
    void fail_emits(bool fail);
    std::vector<vessa::Event> emitted() const;

private:
    vessa::Context m_context;
    vessa::AppPaths m_paths;
    std::vector<std::string> m_args{"quillmere"};
    mutable std::mutex m_mutex;
    std::vector<vessa::Event> m_emitted;
    std::function<void(const vessa::Event&)> m_hook;
    bool m_fail_emits = false;
};

} // namespace quillmere::testing
