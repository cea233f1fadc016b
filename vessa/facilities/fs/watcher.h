#pragma once

// A watch of the page on files and folders, built on inotify and run on a thread of its own. The
// watcher reports what happened by path: a creation, a modification (contents or attributes), a
// removal, or a rename with the paths it knows of ([from, to], or one of them when the other
// side lies outside the watch). Every reported path passes the command's scope first, the way a
// command's own path does, so nothing outside the scope is ever told; a recursive watch descends
// into real folders only, never through a symlink.
//
// A file is watched through its folder, with the events filtered to its name: that way a file
// replaced by a rename (as editors save) keeps being watched.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <vessa/resource_table.h>
#include <vessa/result.h>
#include <vessa/scope.h>

namespace vessa::fsfac {

enum class WatchDepth { Flat, Recursive };

struct WatchEvent {
    std::string kind; // "create", "modify", "remove" or "rename"
    std::vector<std::string> paths;

    bool operator==(const WatchEvent&) const = default;
};

class Watcher final : public Resource {
public:
    // Runs on the watcher's thread, one batch at a time, in the order things happened.
    using Sink = std::function<void(const std::vector<WatchEvent>&)>;

    // `paths` are canonical paths that passed the scope. With a delay, what happens within that
    // time after a first event is delivered as one batch, repeats of the same event merged.
    static Result<std::shared_ptr<Watcher>> create(const std::vector<std::filesystem::path>& paths, WatchDepth depth,
                                                   std::chrono::milliseconds delay, PathScope scope);
    ~Watcher() override;

    // Starts reporting; changes made between create() and start() are reported too.
    void start(Sink sink);
    // Stops the thread; no batch is delivered once it returns. Safe to call more than once and
    // from the sink itself.
    void stop();

    struct State;

private:
    explicit Watcher(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::mutex m_mutex;
    std::thread m_thread;
};

} // namespace vessa::fsfac
