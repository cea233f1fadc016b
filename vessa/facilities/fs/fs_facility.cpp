// The file-system facility: files and folders below the application's data folders, each path
// checked against the command's scope after it is canonicalised. Open files and line readers are
// resources in the launch's table, which the page names by number and closes with
// "plugin:resources|close"; so are watches, whose events reach the calling window as the event
// "fs://watch" with the watch's id. Every command runs on its own task so that a large file never holds up the
// thread that delivers calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include <vessa/facilities.h>

#include "bytes_arg.h"
#include "fs_paths.h"
#include "watcher.h"

namespace vessa::facilities {

namespace {

namespace stdfs = std::filesystem;
using fsfac::resolve_in_scope;

// Has to be called right after the failing system call: errno is read here, and another call in
// between could overwrite it.
Error os_error(const std::string& what) { return make_error(what + ": " + std::strerror(errno)); }

// The counterpart for std::filesystem functions, which report through an error_code and not
// through errno.
Error fs_error(const std::string& what, const std::error_code& ec) { return make_error(what + ": " + ec.message()); }

// One open file or line reader of the page.
struct FsResource final : Resource {
    // Commands run on tasks of their own, so two of them can hold the same resource at once. The
    // lock keeps one read, write, seek or line from interleaving with another on the same file
    // position.
    std::mutex mutex;
    // Stays at -1 for a line reader, which uses `lines` instead; a file opened by number leaves
    // `lines` unopened.
    int fd = -1;
    std::ifstream lines;
    // Runs when the last shared pointer goes. A command still working on the file therefore keeps
    // the descriptor open even if the page closes the id meanwhile.
    ~FsResource() override {
        if (fd >= 0)
            ::close(fd);
    }
};

// Widened to 64 bits before the multiplication; fractions of a millisecond are cut off. 2 s and
// 345,678,901 ns give 2345.
Json timestamp_ms(const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

// isSymlink can be true only for a struct filled by lstat, since stat and fstat describe the
// target. "readonly" looks at the owner's write bit alone, so mode 0444 gives true and 0644 false,
// whoever runs the program. The birth time is null because struct stat has no such field.
Json file_info(const struct stat& st) {
    return {
        {"isFile", S_ISREG(st.st_mode)},
        {"isDirectory", S_ISDIR(st.st_mode)},
        {"isSymlink", S_ISLNK(st.st_mode)},
        {"size", static_cast<std::uint64_t>(st.st_size)},
        {"mtime", timestamp_ms(st.st_mtim)},
        {"atime", timestamp_ms(st.st_atim)},
        {"birthtime", nullptr},
        {"readonly", (st.st_mode & S_IWUSR) == 0},
        {"mode", st.st_mode},
        {"uid", st.st_uid},
        {"gid", st.st_gid},
        {"dev", st.st_dev},
        {"ino", st.st_ino},
        {"nlink", st.st_nlink},
        {"rdev", st.st_rdev},
        {"blksize", st.st_blksize},
        {"blocks", st.st_blocks},
    };
}

// write may take fewer bytes than offered, so the loop continues where the last one ended: if 6 of
// 10 bytes go out first, the next call offers the 4 from offset 6. An empty list succeeds without
// a system call. After an error, the bytes already written stay in the file.
Result<void> write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // Interrupted by a signal before anything was written: `done` is unchanged, so the
            // same range is offered again.
            if (errno == EINTR)
                continue;
            return os_error("failed to write");
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// What write_file, write_text_file and write put down: the raw body or the "data" argument. A call
// with neither is refused rather than taken as empty, which would truncate the file.
Result<std::vector<std::uint8_t>> data_of(Invoke& call) {
    // Two outcomes are kept apart here: an error from reading the argument is passed on as it is,
    // while an empty optional means there was nothing usable to write.
    auto data = VESSA_TRY(call_bytes(call, call.args().value("data", Json())));
    if (!data)
        return make_error("data must be text or a list of bytes");
    return std::move(*data);
}

Result<std::vector<std::uint8_t>> read_whole(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return os_error("failed to open " + path.string());
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration. The stream-buffer iterators copy raw bytes, whitespace included, and the whole
    // file ends up in memory.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end also stops the iterators, so bad() is what separates a read error from an
    // ordinary end of file.
    if (in.bad())
        return os_error("failed to read " + path.string());
    return bytes;
}

// A path that is not a folder answers with its own size. For a folder, the sizes of the regular
// files at any depth are added up and folders themselves count nothing: files of 100 and 250 bytes
// in different subfolders give 350.
std::uintmax_t tree_size(const stdfs::path& path) {
    std::error_code ec;
    if (!stdfs::is_directory(path, ec))
        return stdfs::file_size(path, ec);
    std::uintmax_t total = 0;
    for (auto it = stdfs::recursive_directory_iterator(path, ec); !ec && it != stdfs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec))
            total += it->file_size(ec);
    return total;
}

constexpr const char* kWatchEvent = "fs://watch";

// The facility's live watches, so that they stop with it: their threads must not report into an
// application that is going away, although the resource table outlives the facility.
class WatchList {
public:
    // A task can outlive the facility and arrive here after stop_all; its watcher is then stopped
    // at once and not listed. Otherwise entries whose watcher is gone are dropped first, so that
    // the list does not grow with every watch ever made.
    void add(const std::shared_ptr<fsfac::Watcher>& watcher) {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return watcher->stop();
        std::erase_if(m_watchers, [](const auto& weak) { return weak.expired(); });
        m_watchers.push_back(watcher);
    }
    // The list is taken out under the lock, but the watchers are stopped after it is released, so
    // a concurrent add does not wait for them. Once it gets the lock, that add sees m_closed.
    void stop_all() {
        std::vector<std::weak_ptr<fsfac::Watcher>> watchers;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            watchers.swap(m_watchers);
        }
        for (auto& weak : watchers)
            if (auto watcher = weak.lock())
                watcher->stop();
    }

private:
    std::mutex m_mutex;
    bool m_closed = false;
    // Weak, because the resource table is what keeps a watcher alive: closing its id must be able
    // to free it while this list still has an entry.
    std::vector<std::weak_ptr<fsfac::Watcher>> m_watchers;
};

// Looks each command up in a fixed table and runs its handler on a new task. The watch list is the
// object's only state of its own; open files live in the application's resource table.
class FsFacility final : public Facility {
public:
    ~FsFacility() override { m_watches->stop_all(); }

    std::string_view name() const override { return "fs"; }

    void invoke(AppHandle& app, std::string_view command, Invoke call, const AllowedCommand& allowed) override {
        // An unknown command is rejected here, on the calling thread, without starting a task.
        auto handler = handlers().find(std::string(command));
        if (handler == handlers().end())
            return call.reject(not_found(call.command()));
        // The task may run after invoke has returned, so the paths and the allowed command are
        // copied into the context, and the shared pointer keeps the watch list alive even if the
        // facility is destroyed first.
        Context ctx{&app, app.paths(), allowed, m_watches};
        spawn_task([ctx, handler = handler->second, shared = std::make_shared<Invoke>(std::move(call))]() mutable {
            // `ctx` is captured separately from the shared call, so its pointer is filled in here.
            // This must precede the handler, whose helpers read the arguments through it.
            ctx.call = shared.get();
            handler(ctx, *shared);
        });
    }

private:
    struct Context {
        AppHandle* app;
        AppPaths paths;
        AllowedCommand allowed;
        std::shared_ptr<WatchList> watches;
        Invoke* call = nullptr;

        const Json& args() const { return call->args(); }
        // Missing options and options that are not an object both count as empty, so the lookups
        // built on this fall back to their defaults instead of failing.
        Json options() const {
            auto it = args().find("options");
            return it != args().end() && it->is_object() ? *it : Json::object();
        }
        // The checked path of the argument `key`, with its base folder from options[base_key].
        Result<stdfs::path> path(std::string_view key = "path", std::string_view base_key = "baseDir") const {
            // Handlers should take their paths from here and not from the raw arguments, because
            // this is where the command's scope is applied. A missing base folder is passed on as
            // null.
            auto text = VESSA_TRY(required_string_arg(*call, key));
            Json opts = options();
            Json base = opts.contains(base_key) ? opts[std::string(base_key)] : Json(nullptr);
            return resolve_in_scope(text, base, allowed, paths);
        }
        // A value of another type is treated like a missing one: {"append": 1} gives the fallback,
        // not true.
        bool flag(std::string_view key, bool fallback = false) const {
            Json opts = options();
            auto it = opts.find(key);
            return it != opts.end() && it->is_boolean() ? it->get<bool>() : fallback;
        }
    };
    using Handler = std::function<void(Context&, Invoke&)>;

    static Result<std::shared_ptr<FsResource>> resource(Context& c, const Invoke& call) {
        auto it = call.args().find("rid");
        // The range is checked before the conversion to ResourceId, as a larger number could
        // otherwise wrap round to a different resource: 4294967297 cut to 32 bits is 1.
        if (it == call.args().end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > UINT32_MAX)
            return invalid_args_error(call.command(), "rid", "expected a resource id");
        auto found = c.app->resources().get_as<FsResource>(it->get<ResourceId>());
        if (!found)
            return make_error("resource id " + it->dump() + " is invalid");
        return found;
    }

    static Result<ResourceId> open_file(Context& c, const stdfs::path& path, int flags) {
        // O_CLOEXEC keeps the descriptor out of programs that the process starts. The mode 0644
        // matters only when the call creates the file, and the umask is still taken off it.
        int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
        if (fd < 0)
            return os_error("failed to open " + path.string());
        // The descriptor gets its owner before the table is asked for an id, so if adding fails,
        // the resource's destructor closes it.
        auto res = std::make_shared<FsResource>();
        res->fd = fd;
        return c.app->resources().add(std::move(res));
    }

    static Result<Json> stat_path(const stdfs::path& path, bool follow) {
        struct stat st {};
        if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
            return os_error("failed to get metadata of " + path.string());
        return file_info(st);
    }

    static Result<Json> watch(Context& c, Invoke& call);

    static const std::map<std::string, Handler>& handlers();

    std::shared_ptr<WatchList> m_watches = std::make_shared<WatchList>();
};

// "paths" (one path or a list, each resolved and checked like any command's path) and the
// options `recursive` and `delayMs`. Answers the watch's id.
Result<Json> FsFacility::watch(Context& c, Invoke& call) {
    auto given = call.args().find("paths");
    if (given == call.args().end() || !(given->is_string() || given->is_array()))
        return invalid_args_error(call.command(), "paths", "expected a path or a list of paths");
    // A single path becomes a list of one, so the loop below handles both forms.
    const Json list = given->is_string() ? Json::array({*given}) : *given;
    const Json opts = c.options();
    const Json base = opts.contains("baseDir") ? opts["baseDir"] : Json(nullptr);
    std::vector<stdfs::path> paths;
    for (const auto& path : list) {
        if (!path.is_string())
            return invalid_args_error(call.command(), "paths", "expected a path or a list of paths");
        // One path that fails the check refuses the whole call, before any watcher exists.
        paths.push_back(VESSA_TRY(resolve_in_scope(path.get<std::string>(), base, c.allowed, c.paths)));
    }
    auto delay = opts.find("delayMs");
    // Missing and null both mean no delay, while negative numbers and other types are refused.
    // Fractions are cut off in the conversion below: 250.7 becomes 250 ms.
    if (delay != opts.end() && !delay->is_null() && (!delay->is_number() || delay->get<double>() < 0))
        return invalid_args_error(call.command(), "delayMs", "expected a number of milliseconds");
    const auto delay_ms = std::chrono::milliseconds(
        delay == opts.end() || delay->is_null() ? 0 : static_cast<std::int64_t>(delay->get<double>()));

    auto scope = PathScope::from_scope_entries(c.allowed.scope_allow, c.allowed.scope_deny, c.paths);
    auto watcher = VESSA_TRY(
        fsfac::Watcher::create(paths, c.flag("recursive") ? fsfac::WatchDepth::Recursive : fsfac::WatchDepth::Flat,
                               delay_ms, std::move(scope)));
    // The order matters: the id must exist before the watcher starts because its events carry it,
    // and the watcher must be in the watch list by then so that stop_all can reach it.
    const ResourceId id = VESSA_TRY(c.app->resources().add(watcher));
    c.watches->add(watcher);
    // Delivered on the main thread, the one that takes the application down: a batch that is still
    // on its way then never reaches a half-destroyed application.
    watcher->start([app = c.app, label = call.window_label(), id](const std::vector<fsfac::WatchEvent>& events) {
        // Each event becomes a payload of its own with the watch's id, by which the page tells its
        // watches apart. The batch crosses to the main thread as one piece of work, which keeps
        // its events in order.
        Json payloads = Json::array();
        for (const auto& event : events)
            payloads.push_back({{"id", id}, {"kind", event.kind}, {"paths", event.paths}});
        app->run_on_main([app, label, payloads = std::move(payloads)] {
            for (const auto& payload : payloads)
                (void)app->emit_to(label, kWatchEvent, payload);
        });
    });
    return Json(id);
}

// Runs `body` and answers the call with its JSON value or its error.
template <typename Body>
void answer_with(Invoke& call, Body body) {
    // The body is a function of its own, so an early return or a failing VESSA_TRY inside it ends
    // just the body. The outcome still comes back here, and the call is answered in one place.
    Result<Json> outcome = body();
    call.answer(std::move(outcome));
}

// Leaves the enclosing function with the error when the path is refused, so it fits only where a
// Result is returned, such as the bodies given to answer_with.
#define FS_PATH(ctx, ...) VESSA_TRY((ctx).path(__VA_ARGS__))

const std::map<std::string, FsFacility::Handler>& FsFacility::handlers() {
    // write_file and write_text_file differ only in what the page hands over.
    static const Handler write_whole = [](Context& c, Invoke& call) {
        answer_with(call, [&]() -> Result<Json> {
            auto path = FS_PATH(c);
            // Has to come before the open: O_TRUNC empties the file as it is opened, and a call
            // with unusable data must leave the old content alone.
            auto data = VESSA_TRY(data_of(call));
            // Without options the flags come to O_WRONLY | O_TRUNC | O_CREAT: the file is
            // replaced, or created if missing. "append" takes the place of truncation, so existing
            // content is kept.
            int flags = O_WRONLY | (c.flag("append") ? O_APPEND : O_TRUNC);
            if (c.flag("create", true))
                flags |= O_CREAT;
            // O_EXCL has a defined meaning only together with O_CREAT, so both are set, even when
            // "create" is false. An existing file then makes the open fail.
            if (c.flag("createNew"))
                flags |= O_CREAT | O_EXCL;
            int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
            if (fd < 0)
                return os_error("failed to open " + path.string());
            // Kept in a variable so that the descriptor is closed on success and failure alike.
            // The error text is already made by then, so close cannot disturb its errno.
            auto written = write_all(fd, data);
            ::close(fd);
            VESSA_TRY(written);
            return Json(nullptr);
        });
    };
    static const std::map<std::string, Handler> table = {
        {"exists",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 std::error_code ec;
                 // symlink_status does not follow a final link, so one whose target is gone still
                 // counts as existing. A missing path answers false and is not an error.
                 return Json(stdfs::exists(stdfs::symlink_status(path, ec)));
             });
         }},
        {"stat",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> { return stat_path(FS_PATH(c), true); });
         }},
        {"lstat",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> { return stat_path(FS_PATH(c), false); });
         }},
        {"size",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 std::error_code ec;
                 // Checked beforehand because tree_size returns a bare number and has no way to
                 // report a missing path.
                 if (!stdfs::exists(path, ec))
                     return make_error("failed to get size of " + path.string() + ": No such file or directory");
                 return Json(tree_size(path));
             });
         }},
        {"read_file",
         [](Context& c, Invoke& call) {
             // Answers with raw bytes and not with JSON, so it cannot go through answer_with and
             // rejects its errors by hand.
             auto path = c.path();
             if (!path)
                 return call.reject(path.error().message);
             auto bytes = read_whole(*path);
             if (!bytes)
                 return call.reject(bytes.error().message);
             call.resolve_bytes(bytes.release_value());
         }},
        {"read_text_file",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto bytes = VESSA_TRY(read_whole(FS_PATH(c)));
                 // The bytes go into the string as they are, with no conversion of line ends or
                 // encoding.
                 return Json(std::string(bytes.begin(), bytes.end()));
             });
         }},
        {"write_file", write_whole},
        {"write_text_file", write_whole},
        {"mkdir",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 std::error_code ec;
                 // With "recursive", missing parents are made and an existing folder is accepted.
                 // Without it, create_directory returns false with no error code for a folder that
                 // is already there, and that case is turned into an error here.
                 if (c.flag("recursive"))
                     stdfs::create_directories(path, ec);
                 else if (!stdfs::create_directory(path, ec) && !ec)
                     return make_error("failed to create directory " + path.string() + ": File exists");
                 if (ec)
                     return fs_error("failed to create directory " + path.string(), ec);
                 return Json(nullptr);
             });
         }},
        {"remove",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 std::error_code ec;
                 // With "recursive", a path that does not exist counts as success. Without it, a
                 // missing path gives false and no error code, hence the message made by hand; a
                 // folder that is not empty fails with a code and is reported below.
                 if (c.flag("recursive"))
                     stdfs::remove_all(path, ec);
                 else if (!stdfs::remove(path, ec) && !ec)
                     return make_error("failed to remove " + path.string() + ": No such file or directory");
                 if (ec)
                     return fs_error("failed to remove " + path.string(), ec);
                 return Json(nullptr);
             });
         }},
        {"rename",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 // Both ends are resolved and checked separately, each with its own base folder
                 // option, so being allowed to touch the source does not by itself allow the
                 // destination.
                 auto from = FS_PATH(c, "oldPath", "oldPathBaseDir");
                 auto to = FS_PATH(c, "newPath", "newPathBaseDir");
                 std::error_code ec;
                 stdfs::rename(from, to, ec);
                 if (ec)
                     return fs_error("failed to rename " + from.string(), ec);
                 return Json(nullptr);
             });
         }},
        {"copy_file",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto from = FS_PATH(c, "fromPath", "fromPathBaseDir");
                 auto to = FS_PATH(c, "toPath", "toPathBaseDir");
                 std::error_code ec;
                 stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, ec);
                 if (ec)
                     return fs_error("failed to copy " + from.string(), ec);
                 return Json(nullptr);
             });
         }},
        {"read_dir",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 std::error_code ec;
                 Json entries = Json::array();
                 for (auto it = stdfs::directory_iterator(path, ec); !ec && it != stdfs::directory_iterator();
                      it.increment(ec)) {
                     // Separate from `ec`, so that an entry which disappears while the folder is
                     // being listed does not end the loop or fail the command.
                     std::error_code ignored;
                     // The first two questions follow links and the last does not, so a link to a
                     // folder has both isDirectory and isSymlink true.
                     entries.push_back({{"name", it->path().filename().string()},
                                        {"isDirectory", it->is_directory(ignored)},
                                        {"isFile", it->is_regular_file(ignored)},
                                        {"isSymlink", it->is_symlink(ignored)}});
                 }
                 // A failed step also ends the loop, so this test is what keeps a partial listing
                 // from being answered as a complete one.
                 if (ec)
                     return fs_error("failed to read directory " + path.string(), ec);
                 return entries;
             });
         }},
        {"truncate",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 // A missing length empties the file. A length beyond the current end extends it
                 // with zero bytes.
                 auto len = call.args().value("len", std::uint64_t{0});
                 if (::truncate(path.c_str(), static_cast<off_t>(len)) != 0)
                     return os_error("failed to truncate " + path.string());
                 return Json(nullptr);
             });
         }},
        {"open",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 // Reading is the default only when neither writing nor appending is asked for. No
                 // options give O_RDONLY, "write" alone O_WRONLY, and "read" with "append" O_RDWR
                 // | O_APPEND. Unlike in write_file, a missing file is not created unless an
                 // option says so.
                 const bool read = c.flag("read", !c.flag("write") && !c.flag("append"));
                 const bool write = c.flag("write") || c.flag("append");
                 int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
                 if (c.flag("append"))
                     flags |= O_APPEND;
                 if (c.flag("truncate"))
                     flags |= O_TRUNC;
                 if (c.flag("create"))
                     flags |= O_CREAT;
                 if (c.flag("createNew"))
                     flags |= O_CREAT | O_EXCL;
                 return Json(VESSA_TRY(open_file(c, path, flags)));
             });
         }},
        {"create",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 return Json(VESSA_TRY(open_file(c, FS_PATH(c), O_RDWR | O_CREAT | O_TRUNC)));
             });
         }},
        {"read",
         [](Context& c, Invoke& call) {
             auto res = resource(c, call);
             if (!res)
                 return call.reject(res.error().message);
             std::lock_guard lock((*res)->mutex);
             // The buffer is allocated before the read, so the page's length is capped at 64 <<
             // 20, or 67,108,864 bytes; without one it is 65,536.
             std::vector<std::uint8_t> buffer(
                 std::min<std::uint64_t>(call.args().value("len", std::uint64_t{65536}), 64u << 20));
             ssize_t n = ::read((*res)->fd, buffer.data(), buffer.size());
             if (n < 0)
                 return call.reject(os_error("failed to read").message);
             // A read may return less than was asked for, and the buffer is cut to what arrived.
             // At the end of the file n is 0 and the answer is empty, which is how the page
             // notices the end.
             buffer.resize(static_cast<std::size_t>(n));
             call.resolve_bytes(std::move(buffer));
         }},
        {"write",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto res = VESSA_TRY(resource(c, call));
                 auto data = VESSA_TRY(data_of(call));
                 // Held across all of write_all, so two writes to the same file cannot mix even
                 // when one of them takes several system calls.
                 std::lock_guard lock(res->mutex);
                 VESSA_TRY(write_all(res->fd, data));
                 return Json(data.size());
             });
         }},
        {"seek",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto res = VESSA_TRY(resource(c, call));
                 const int whence = call.args().value("whence", 0);
                 if (whence < 0 || whence > 2)
                     return make_error("whence must be 0 (start), 1 (current) or 2 (end)");
                 std::lock_guard lock(res->mutex);
                 // The answer is the new position counted from the start of the file, whatever the
                 // starting point was: offset -10 with whence 2 on a file of 100 bytes gives 90.
                 off_t pos = ::lseek(res->fd, call.args().value("offset", std::int64_t{0}),
                                     whence == 0   ? SEEK_SET
                                     : whence == 1 ? SEEK_CUR
                                                   : SEEK_END);
                 if (pos < 0)
                     return os_error("failed to seek");
                 return Json(static_cast<std::int64_t>(pos));
             });
         }},
        {"fstat",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto res = VESSA_TRY(resource(c, call));
                 struct stat st {};
                 // Asks the open descriptor and not a path, so the answer still concerns this file
                 // after it has been renamed or removed.
                 if (::fstat(res->fd, &st) != 0)
                     return os_error("failed to get metadata");
                 return file_info(st);
             });
         }},
        {"ftruncate",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto res = VESSA_TRY(resource(c, call));
                 // Changes the length but not the file position, so a later read or write goes on
                 // from where the last one stopped.
                 if (::ftruncate(res->fd, static_cast<off_t>(call.args().value("len", std::uint64_t{0}))) != 0)
                     return os_error("failed to truncate");
                 return Json(nullptr);
             });
         }},
        {"read_text_file_lines",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto path = FS_PATH(c);
                 // Its descriptor stays at -1; the stream remembers the position between one call
                 // for a line and the next.
                 auto res = std::make_shared<FsResource>();
                 res->lines.open(path);
                 if (!res->lines)
                     return os_error("failed to open " + path.string());
                 return Json(VESSA_TRY(c.app->resources().add(std::move(res))));
             });
         }},
        {"read_text_file_lines_next",
         [](Context& c, Invoke& call) {
             // Answers [line, false] per line and [null, true] at the end, when the reader is freed.
             answer_with(call, [&]() -> Result<Json> {
                 auto res = VESSA_TRY(resource(c, call));
                 std::string line;
                 bool more = false;
                 {
                     std::lock_guard lock(res->mutex);
                     // getline removes the line feed, and a last line without one still counts.
                     // "a\nb" gives "a", then "b", then the end; an empty file gives the end at
                     // the first call.
                     more = static_cast<bool>(std::getline(res->lines, line));
                 }
                 if (more)
                     return Json::array({line, false});
                 // The id was validated by resource() above, so it can be read directly here. A
                 // further call with it is answered as invalid.
                 c.app->resources().close(call.args()["rid"].get<ResourceId>());
                 return Json::array({nullptr, true});
             });
         }},
        {"watch", [](Context& c, Invoke& call) { answer_with(call, [&] { return watch(c, call); }); }},
        {"unwatch",
         [](Context& c, Invoke& call) {
             answer_with(call, [&]() -> Result<Json> {
                 auto it = call.args().find("rid");
                 if (it == call.args().end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > UINT32_MAX)
                     return invalid_args_error(call.command(), "rid", "expected a watch id");
                 const auto id = it->get<ResourceId>();
                 // Looked up as a watcher, so the id of an open file is refused here and that file
                 // is left open.
                 auto watcher = c.app->resources().get_as<fsfac::Watcher>(id);
                 if (!watcher)
                     return make_error("watch id " + it->dump() + " is invalid");
                 // Stopped here rather than when the last holder lets go, so that no event follows
                 // the answer.
                 watcher->stop();
                 c.app->resources().close(id);
                 return Json(nullptr);
             });
         }},
    };
    return table;
}

} // namespace

std::unique_ptr<Facility> fs() { return std::make_unique<FsFacility>(); }

} // namespace vessa::facilities
