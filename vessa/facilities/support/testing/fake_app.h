#pragma once

// A stand-in for the running application in the facilities' tests: folders under a temporary
// root, events recorded and delivered to native listeners, work for the main thread run at once,
// and command calls whose answers can be awaited.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/facility.h>
#include <vessa/invoke.h>

namespace vessa::testing {

// A folder under the temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Collects the one answer of a call; `wait` blocks until it has come.
class AnswerBox final : public InvokeResponder {
public:
    void respond(InvokeAnswer answer) override;
    InvokeAnswer wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::optional<InvokeAnswer> m_answer;
};

class FakeApp final : public AppHandle {
public:
    explicit FakeApp(const std::filesystem::path& root);

    Context& mutable_context() { return m_context; }
    AppPaths& mutable_paths() { return m_paths; }
    std::vector<std::string>& mutable_launch_args() { return m_launch_args; }

    const Context& context() const override { return m_context; }
    const AppPaths& paths() const override { return m_paths; }
    const std::vector<std::string>& launch_args() const override { return m_launch_args; }

    Result<void> emit(std::string_view event, const Json& payload) override;
    Result<void> emit_to(std::string_view, std::string_view event, const Json& payload) override { return emit(event, payload); }
    ListenerId listen(std::string event, EventListener listener) override;
    void unlisten(ListenerId id) override;
    void run_on_main(std::function<void()> work) override { work(); }
    void exit(int) override {}
    bool focus_window(std::string_view) override { return true; }
    Result<void> open_external(std::string_view url) override;
    void set_external_opener(ExternalOpener opener) override;
    std::string convert_file_src(std::string_view path) const override { return "asset://localhost/" + std::string(path); }

    std::vector<Event> emitted() const;

    ExternalOpener external_opener;

private:
    Context m_context;
    AppPaths m_paths;
    std::vector<std::string> m_launch_args{"quillmere"};
    mutable std::mutex m_mutex;
    std::vector<Event> m_emitted;
    std::map<ListenerId, std::pair<std::string, EventListener>> m_listeners;
    ListenerId m_next_id = 1;
};

// Sends one command to a facility, as the bridge does after the capability check, and waits for
// the answer. `allowed` carries the scope entries of the command; `raw_body` is the body of a call
// in the raw-body form.
InvokeAnswer call(Facility& facility, AppHandle& app, std::string_view command, Json args,
                  const AllowedCommand& allowed = {},
                  std::optional<std::vector<std::uint8_t>> raw_body = std::nullopt);

// The answer decoded as JSON; a test failure message when it was an error.
Json json_of(const InvokeAnswer& answer);

} // namespace vessa::testing
