// Restarting into the new program. The event loop ends exactly as on a normal close (the windows
// close and save their state, the facilities shut down), and only then is the process image
// replaced, keeping the process id. Nothing of the old image is handed on: every descriptor is
// closed on exec, so the new image takes the single-instance lock and socket over as a first start
// would. A newly spawned copy instead would find the old instance still listening and hand its
// launch over to it.

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <vessa/facilities/updater.h>

namespace vessa::updater {

namespace {

std::mutex relaunch_mutex;
std::optional<std::filesystem::path> relaunch_target;

void close_every_descriptor_on_exec() {
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11: each open descriptor in turn.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = std::atoi(entry.path().filename().c_str());
        if (fd > 2)
            ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
}

} // namespace

void relaunch(AppHandle& app, std::filesystem::path executable) {
    {
        std::lock_guard lock(relaunch_mutex);
        relaunch_target = std::move(executable);
    }
    app.exit(0);
}

std::optional<std::filesystem::path> take_relaunch_request() {
    std::lock_guard lock(relaunch_mutex);
    return std::exchange(relaunch_target, std::nullopt);
}

Error exec_relaunch(const std::filesystem::path& executable) {
    std::fflush(stdout);
    std::fflush(stderr);
    close_every_descriptor_on_exec();
    std::string path = executable.string();
    char* argv[] = {path.data(), nullptr};
    ::execv(path.c_str(), argv);
    return Error("cannot start " + path + ": " + std::strerror(errno));
}

} // namespace vessa::updater
