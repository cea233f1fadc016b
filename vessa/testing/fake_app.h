#pragma once

// The stand-in for the running application in every native test without a window: the
// framework's, the facilities' and the program's. Events are recorded and delivered to native
// listeners, work for the main thread runs at once, folders live under a temporary root, and
// command calls have answers that can be awaited.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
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
    // Writes a file below the folder, creating its parent folders.
    std::filesystem::path write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path m_path;
};

// Keeps the first answer of a call; `wait` blocks until it has come or the limit passed.
class AnswerBox final : public InvokeResponder {
public:
    void respond(InvokeAnswer answer) override;
    std::optional<InvokeAnswer> wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::optional<InvokeAnswer> m_answer;
};

// Tests that need more records derive from it.
class FakeApp : public AppHandle {
public:
    // No folders: every path is empty, as before the folders are known.
    FakeApp();
    // The application's folders under `root` ("data", "config", "cache", ...), created.
    explicit FakeApp(const std::filesystem::path& root);

    Context& mutable_context() { return m_context; }
    AppPaths& mutable_paths() { return m_paths; }
    std::vector<std::string>& mutable_launch_args() { return m_launch_args; }

    const Context& context() const override { return m_context; }
    const AppPaths& paths() const override { return m_paths; }
    const std::vector<std::string>& launch_args() const override { return m_launch_args; }

    Result<void> emit(std::string_view event, const Json& payload) override;
    Result<void> emit_to(std::string_view, std::string_view event, const Json& payload) override {
        return emit(event, payload);
    }
    ListenerId listen(std::string event, EventListener listener) override;
    void unlisten(ListenerId id) override;
    void run_on_main(std::function<void()> work) override { work(); }
    void exit(int) override {}
    bool focus_window(std::string_view label) override;
    Result<void> open_external(std::string_view url) override;
    void set_external_opener(ExternalOpener opener) override;
    std::string convert_file_src(std::string_view path) const override {
        return "asset://localhost/" + std::string(path);
    }

    // Runs as each emit is recorded, before the native listeners get it, on the emitting thread.
    void on_emit(std::function<void(const Event&)> hook);
    // While set, every emit is still recorded and delivered but answers the error of an event
    // bridge that has closed, as when the window went away during a command.
    void fail_emits(bool fail);

    std::vector<Event> emitted() const;
    std::vector<std::string> focus_requests() const;
    std::size_t listener_count(std::string_view event) const;

    ExternalOpener external_opener;

private:
    Context m_context;
    AppPaths m_paths;
    std::vector<std::string> m_launch_args{"quillmere"};
    mutable std::mutex m_mutex;
    std::vector<Event> m_emitted;
    std::vector<std::string> m_focus_requests;
    std::map<ListenerId, std::pair<std::string, EventListener>> m_listeners;
    ListenerId m_next_id = 1;
    std::function<void(const Event&)> m_hook;
    bool m_fail_emits = false;
};

// Sends one command to a facility, as the bridge does after the capability check, and waits for
// the answer. `allowed` carries the scope entries of the command; `raw_body` is the body of a call
// in the raw-body form.
InvokeAnswer call(Facility& facility, AppHandle& app, std::string_view command, Json args,
                  const AllowedCommand& allowed = {}, std::optional<std::vector<std::uint8_t>> raw_body = std::nullopt);

// The answer decoded as JSON; a test failure message when it was an error.
Json json_of(const InvokeAnswer& answer);

} // namespace vessa::testing
