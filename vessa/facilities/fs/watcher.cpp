#include "watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace vessa::fsfac {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Every watch is on a folder. IN_DONT_FOLLOW keeps a folder swapped for a symlink between our
// check and the call from taking the watch elsewhere.
constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// The two halves of a rename reach us as two events; a "from" whose "to" has not come within
// this time went out of the watch.
constexpr auto kMovePairing = std::chrono::milliseconds(20);

bool is_within(const stdfs::path& path, const stdfs::path& folder) {
    auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

Error os_error(const std::string& what) { return make_error(what + ": " + std::strerror(errno)); }

} // namespace

struct Watcher::State {
    struct Node {
        stdfs::path path;
        bool top = false;            // named by the page (or the folder of a file it named)
        bool whole = false;          // every entry counts; otherwise only `names`
        std::set<std::string> names; // the files named by the page in this folder
    };
    struct PendingMove {
        std::uint32_t cookie = 0;
        stdfs::path from;
        bool folder = false;
        Clock::time_point deadline;
    };

    int inotify = -1;
    int wake = -1;
    WatchDepth depth = WatchDepth::Flat;
    std::chrono::milliseconds delay{0};
    PathScope scope;
    Sink sink;
    std::atomic<bool> stopping{false};

    std::map<int, Node> nodes;
    std::optional<PendingMove> pending;
    std::vector<WatchEvent> batch;
    Clock::time_point flush_at;

    ~State() {
        if (inotify >= 0)
            ::close(inotify);
        if (wake >= 0)
            ::close(wake);
    }

    bool reportable(const stdfs::path& path) const { return scope.allows(path.string()); }

    void queue(std::string kind, const std::vector<stdfs::path>& paths) {
        WatchEvent event{std::move(kind), {}};
        for (const auto& path : paths)
            if (reportable(path))
                event.paths.push_back(path.string());
        if (event.paths.empty() || (!batch.empty() && batch.back() == event))
            return;
        if (batch.empty())
            flush_at = Clock::now() + delay;
        batch.push_back(std::move(event));
    }

    Result<int> add_folder(const stdfs::path& folder, bool top, bool whole, const std::string& name = {}) {
        const int wd = ::inotify_add_watch(inotify, folder.c_str(), kMask);
        if (wd < 0)
            return os_error("failed to watch " + folder.string());
        Node& node = nodes[wd];
        node.path = folder;
        node.top = node.top || top;
        node.whole = node.whole || whole;
        if (!name.empty())
            node.names.insert(name);
        return wd;
    }

    // Watches the real folders below `folder`; with `report`, what is found counts as created
    // (it was made before the watch on its folder could see it).
    Result<void> add_tree(const stdfs::path& folder, bool report) {
        std::error_code ec;
        for (auto it = stdfs::directory_iterator(folder, ec); !ec && it != stdfs::directory_iterator();
             it.increment(ec)) {
            const stdfs::path child = it->path();
            if (report)
                queue("create", {child});
            std::error_code type_ec;
            // symlink_status: a symlink to a folder is an entry, never a folder to descend into.
            if (!stdfs::is_directory(it->symlink_status(type_ec)) || !reportable(child))
                continue;
            VESSA_TRY(add_folder(child, false, true));
            VESSA_TRY(add_tree(child, report));
        }
        return {};
    }

    Result<void> add_top(const stdfs::path& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return os_error("failed to watch " + path.string());
        if (!S_ISDIR(st.st_mode)) {
            VESSA_TRY(add_folder(path.parent_path(), true, false, path.filename().string()));
            return {};
        }
        VESSA_TRY(add_folder(path, true, true));
        if (depth == WatchDepth::Recursive)
            VESSA_TRY(add_tree(path, false));
        return {};
    }

    // Stops watching the folders at and below `folder` that were reached by descending; a folder
    // the page named is kept unless `with_top`.
    void drop_tree(const stdfs::path& folder, bool with_top) {
        for (auto it = nodes.begin(); it != nodes.end();) {
            if (is_within(it->second.path, folder) && (with_top || !it->second.top)) {
                ::inotify_rm_watch(inotify, it->first);
                it = nodes.erase(it);
            } else {
                ++it;
            }
        }
    }

    void resolve_pending() {
        if (!pending)
            return;
        queue("rename", {pending->from});
        if (pending->folder)
            drop_tree(pending->from, false);
        pending.reset();
    }

    void handle(const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW)
            return;
        auto it = nodes.find(event.wd);
        if (it == nodes.end())
            return;
        if (event.mask & IN_IGNORED) {
            nodes.erase(it);
            return;
        }
        if (pending && !((event.mask & IN_MOVED_TO) && event.cookie == pending->cookie))
            resolve_pending();
        // Copied: handling an event may add or drop nodes.
        const Node node = it->second;

        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
            // A folder reached by descending is reported by its parent's events instead.
            if (!node.top)
                return;
            const bool moved = event.mask & IN_MOVE_SELF;
            if (node.whole)
                queue(moved ? "rename" : "remove", {node.path});
            if (moved) {
                for (const auto& name : node.names)
                    queue("rename", {node.path / name});
                // The watch follows the folder to its new place, where our paths no longer name it.
                drop_tree(node.path, true);
            }
            return;
        }

        const std::string name = event.len ? std::string(event.name) : std::string();
        if (name.empty() || (!node.whole && !node.names.contains(name)))
            return;
        const stdfs::path full = node.path / name;
        const bool folder = event.mask & IN_ISDIR;
        const bool descend = folder && node.whole && depth == WatchDepth::Recursive;

        if (event.mask & IN_CREATE) {
            queue("create", {full});
            if (descend && reportable(full) && add_folder(full, false, true))
                (void)add_tree(full, true);
        } else if (event.mask & (IN_MODIFY | IN_ATTRIB)) {
            queue("modify", {full});
        } else if (event.mask & IN_DELETE) {
            queue("remove", {full});
        } else if (event.mask & IN_MOVED_FROM) {
            pending = PendingMove{event.cookie, full, folder, Clock::now() + kMovePairing};
        } else if (event.mask & IN_MOVED_TO) {
            if (pending && pending->cookie == event.cookie) {
                queue("rename", {pending->from, full});
                if (pending->folder)
                    drop_tree(pending->from, false);
                pending.reset();
            } else {
                queue("rename", {full});
            }
            if (descend && reportable(full) && add_folder(full, false, true))
                (void)add_tree(full, false);
        }
    }

    void run() {
        alignas(inotify_event) char buffer[64 * 1024];
        while (!stopping) {
            int timeout = -1;
            const auto now = Clock::now();
            auto until = [&](Clock::time_point when) {
                auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
                return static_cast<int>(std::max<decltype(ms)>(ms, 0));
            };
            if (pending)
                timeout = until(pending->deadline);
            if (!batch.empty())
                timeout = timeout < 0 ? until(flush_at) : std::min(timeout, until(flush_at));

            pollfd fds[2] = {{inotify, POLLIN, 0}, {wake, POLLIN, 0}};
            if (::poll(fds, 2, timeout) < 0 && errno != EINTR)
                return;
            if (stopping)
                return;
            if (fds[0].revents & POLLIN) {
                const ssize_t length = ::read(inotify, buffer, sizeof buffer);
                for (ssize_t at = 0; length > 0 && at < length;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    handle(*event);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            const auto later = Clock::now();
            if (pending && later >= pending->deadline)
                resolve_pending();
            if (!batch.empty() && later >= flush_at) {
                auto delivered = std::move(batch);
                batch.clear();
                if (stopping)
                    return;
                sink(delivered);
            }
        }
    }
};

Result<std::shared_ptr<Watcher>> Watcher::create(const std::vector<stdfs::path>& paths, WatchDepth depth,
                                                 std::chrono::milliseconds delay, PathScope scope) {
    if (paths.empty())
        return make_error("no path to watch");
    auto state = std::make_shared<State>();
    state->depth = depth;
    state->delay = std::max(delay, std::chrono::milliseconds(0));
    state->scope = std::move(scope);
    state->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (state->inotify < 0)
        return os_error("failed to start watching");
    state->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state->wake < 0)
        return os_error("failed to start watching");
    for (const auto& path : paths)
        VESSA_TRY(state->add_top(path));
    return std::shared_ptr<Watcher>(new Watcher(std::move(state)));
}

Watcher::Watcher(std::shared_ptr<State> state) : m_state(std::move(state)) {}

Watcher::~Watcher() { stop(); }

void Watcher::start(Sink sink) {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable() || m_state->stopping)
        return;
    m_state->sink = std::move(sink);
    // The thread keeps the state alive, in case the watcher goes while its sink runs.
    m_thread = std::thread([state = m_state] { state->run(); });
}

void Watcher::stop() {
    std::lock_guard lock(m_mutex);
    m_state->stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_state->wake, &one, sizeof one);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // stopped from its own sink: it ends as soon as the sink returns
    else
        m_thread.join();
}

} // namespace vessa::fsfac
