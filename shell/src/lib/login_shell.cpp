#include "login_shell.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quillmere {

namespace {

using Clock = std::chrono::steady_clock;

// Profiles and rc files may print anything; the environment is read only between two markers.
constexpr std::string_view MARKER = "_QM_LOGIN_ENV_7f3a_";
// A runaway profile must not fill memory.
constexpr std::size_t MAX_OUTPUT = 1 << 20;

std::string shell_program() {
    const char* shell = std::getenv("SHELL");
    if (shell && *shell)
        return shell;
    return "/bin/zsh";
}

std::string shell_command() {
    std::string marker(MARKER);
    // `env -0` separates entries with NUL, so values holding newlines cannot be misread, and
    // every common shell (sh, bash, zsh, fish) accepts this command line.
    return "printf '%s' '" + marker + "'; env -0; printf '%s' '" + marker + "'";
}

std::string system_error(int code) { return std::strerror(code); }

std::optional<std::string> path_from_output(std::string_view output) {
    auto begin = output.find(MARKER);
    if (begin == std::string_view::npos)
        return std::nullopt;
    begin += MARKER.size();
    auto end = output.find(MARKER, begin);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view entries = output.substr(begin, end - begin);
    while (!entries.empty()) {
        auto length = entries.find('\0');
        std::string_view entry = entries.substr(0, length);
        if (entry.starts_with("PATH="))
            return std::string(entry.substr(5));
        if (length == std::string_view::npos)
            break;
        entries.remove_prefix(length + 1);
    }
    return std::nullopt;
}

// Owns one of the spawn library's objects from its init to its destroy call.
template <typename T, int (*Init)(T*), int (*Destroy)(T*)>
class SpawnObject {
public:
    SpawnObject() { Init(&m_object); }
    ~SpawnObject() { Destroy(&m_object); }
    SpawnObject(const SpawnObject&) = delete;
    SpawnObject& operator=(const SpawnObject&) = delete;
    T* get() { return &m_object; }

private:
    T m_object;
};

using SpawnActions =
    SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init, posix_spawn_file_actions_destroy>;
using SpawnAttributes = SpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

vessa::Result<pid_t> spawn_shell(const std::string& shell, int stdout_fd) {
    SpawnActions actions;
    // No input at all: an interactive shell must find end of file at once instead of waiting.
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), stdout_fd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    SpawnAttributes attributes;
    // A session of its own has no controlling terminal, so an interactive shell cannot take over
    // (or be stopped by) the terminal the program was started from, and the whole group it
    // starts can be killed at once on a time-out.
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(attributes.get(), &defaults);

    std::string command = shell_command();
    std::string interactive = "-i", login = "-l", run = "-c";
    char* argv[] = {
        const_cast<char*>(shell.c_str()), interactive.data(), login.data(), run.data(), command.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, shell.c_str(), actions.get(), attributes.get(), argv, environ);
    if (rc != 0)
        return vessa::Error("cannot start login shell " + shell + ": " + system_error(rc));
    return pid;
}

// Waits for the shell until the deadline, then kills its whole session.
void reap(pid_t pid, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Reads what the shell writes until it closes its output or the deadline passes.
vessa::Result<std::string> read_output(int fd, Clock::time_point deadline) {
    std::string output;
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return vessa::Error("login shell did not answer in time");
        pollfd wanted{fd, POLLIN, 0};
        int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return vessa::Error("cannot read the login shell's output: " + system_error(errno));
        if (ready == 0)
            continue;
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return vessa::Error("cannot read the login shell's output: " + system_error(errno));
        if (count == 0)
            return output;
        if (output.size() + static_cast<std::size_t>(count) > MAX_OUTPUT)
            return vessa::Error("login shell wrote too much output");
        output.append(buffer, static_cast<std::size_t>(count));
        // Something the profile started in the background may keep the pipe open long after
        // the shell printed the environment: stop as soon as both markers are in.
        auto first = output.find(MARKER);
        if (first != std::string::npos && output.find(MARKER, first + MARKER.size()) != std::string::npos)
            return output;
    }
}

} // namespace

vessa::Result<void> import_login_shell_path(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    std::string shell = shell_program();

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return vessa::Error("cannot make a pipe for the login shell: " + system_error(errno));
    Fd read_end(pipe_fds[0]);
    Fd write_end(pipe_fds[1]);

    pid_t pid = VESSA_TRY(spawn_shell(shell, write_end.get()));
    // Only the shell may hold the write end now, so its exit ends our read.
    write_end.reset();

    auto output = read_output(read_end.get(), deadline);
    reap(pid, output.ok() ? deadline : Clock::now());
    if (!output.ok())
        return output.release_error();

    auto path = path_from_output(output.value());
    if (!path || path->empty())
        return vessa::Error("login shell " + shell + " gave no PATH");
    if (::setenv("PATH", path->c_str(), 1) != 0)
        return vessa::Error("cannot set PATH: " + system_error(errno));
    return {};
}

} // namespace quillmere
