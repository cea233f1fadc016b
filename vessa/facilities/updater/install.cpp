#include "install.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vessa::updater {

namespace {

constexpr const char* pkexec_path = "/usr/bin/pkexec";

struct Fd {
    int fd = -1;
    explicit Fd(int value = -1) : fd(value) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

std::string system_error(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

enum class Outcome { Done, NotWritable };

// The new program as a file of its own beside the old one, then renamed over it. The temporary
// is removed on every failure, so the folder ends as it was.
Result<Outcome> replace_in_place(const std::filesystem::path& target, std::span<const std::uint8_t> program) {
    const auto folder = target.parent_path();
    std::string temporary = (folder / ("." + target.filename().string() + ".update-XXXXXX")).string();
    Fd file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return Outcome::NotWritable;
        return Error(system_error("cannot create the new program beside the old one", errno));
    }
    auto fail = [&](const std::string& what) {
        int error = errno;
        file.reset();
        ::unlink(temporary.c_str());
        return Error(system_error(what, error));
    };
    if (!write_all(file.fd, program))
        return fail("cannot write the new program");
    if (::fchmod(file.fd, 0755) != 0)
        return fail("cannot make the new program executable");
    if (::fsync(file.fd) != 0)
        return fail("cannot flush the new program to disk");
    if (::close(std::exchange(file.fd, -1)) != 0)
        return fail("cannot close the new program");
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail("cannot put the new program in place");
    // The rename itself reaches the disk with the folder.
    Fd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd >= 0)
        ::fsync(directory.fd);
    return Outcome::Done;
}

class ProcessRunner final : public ElevationRunner {
public:
    Result<int> run(const std::vector<std::string>& argv, std::span<const std::uint8_t> input) override {
        if (argv.empty())
            return Error("no program to run");
        // A socket rather than a pipe: when the child leaves without reading (a dismissed prompt),
        // writing fails with EPIPE instead of raising SIGPIPE in the whole program.
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return Error(system_error("cannot create the channel to " + argv[0], errno));
        Fd ours(pair[0]);
        Fd theirs(pair[1]);
        ::shutdown(theirs.fd, SHUT_WR);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, theirs.fd, STDIN_FILENO);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        pid_t child = 0;
        int spawned = ::posix_spawn(&child, argv[0].c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        theirs.reset();
        if (spawned != 0)
            return Error(system_error("cannot run " + argv[0], spawned));

        std::span<const std::uint8_t> left = input;
        while (!left.empty()) {
            ssize_t n = ::send(ours.fd, left.data(), left.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // the child stopped reading; its exit status tells why
            left = left.subspan(static_cast<std::size_t>(n));
        }
        ours.reset();

        int status = 0;
        while (::waitpid(child, &status, 0) < 0) {
            if (errno != EINTR)
                return Error(system_error("cannot wait for " + argv[0], errno));
        }
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
};

} // namespace

// Root writes the bytes from standard input beside the target and renames them over it. The
// folder is root's (the user could not write it), so no one else can put anything at "$new"
// between the checks and the rename; noclobber refuses to write through anything found there.
const char* const elevated_install_script = R"(set -eu
target=$1
case $target in /*) ;; *) echo "not an absolute path" >&2; exit 2 ;; esac
if [ -L "$target" ] || [ ! -f "$target" ]; then echo "not a regular file" >&2; exit 3; fi
new=$target.new
trap 'rm -f -- "$new"' EXIT
rm -f -- "$new"
umask 022
set -C
cat > "$new"
chmod 0755 -- "$new"
sync -- "$new"
mv -f -- "$new" "$target"
trap - EXIT
sync -- "${target%/*}/"
)";

std::vector<std::string> elevated_install_command(const std::filesystem::path& target) {
    return {pkexec_path, "--disable-internal-agent", "/bin/sh", "-c", elevated_install_script, "sh", target.string()};
}

std::shared_ptr<ElevationRunner> process_runner() { return std::make_shared<ProcessRunner>(); }

Result<void> install_program(const std::filesystem::path& target, std::span<const std::uint8_t> program,
                             ElevationRunner& elevation) {
    if (target.empty() || !target.is_absolute())
        return Error("the running program's path is unknown");
    auto outcome = VESSA_TRY(replace_in_place(target, program));
    if (outcome == Outcome::Done)
        return {};

    auto ran = elevation.run(elevated_install_command(target), program);
    if (!ran)
        return Error("only an administrator may change the program's folder, and asking for one failed: " +
                     ran.error().message);
    int status = ran.value();
    switch (status) {
    case 0: return {};
    case 126: return Error(std::string(move_into_place_failure) + ": the administrator authorisation was dismissed");
    case 127: return Error(std::string(move_into_place_failure) + ": the administrator authorisation was refused");
    default: return Error("the administrator's copy of the update failed with status " + std::to_string(status));
    }
}

} // namespace vessa::updater
