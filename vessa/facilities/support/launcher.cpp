/*
 * Starts the desktop's URL opener as a child process and returns without waiting for it to finish.
 */
#include "launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace vessa::facilities {

Result<void> launch_default_handler(std::string_view url) {
    // A URL that starts with '-' would be read as an option by the launcher.
    if (url.empty() || url.front() == '-')
        return make_error("refusing to open an empty URL or one that starts with '-'");
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so the message is made from `rc` and not from
    // errno.
    if (rc != 0)
        return make_error("failed to open the URL with the desktop's default handler: " +
                          std::string(std::strerror(rc)));
    // An ended child stays a zombie until waited for; the detached thread does that without
    // blocking the caller.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return {};
}

} // namespace vessa::facilities
