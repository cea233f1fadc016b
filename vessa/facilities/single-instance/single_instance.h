#pragma once

// The single-instance election, apart from the facility so that tests can run it in forked
// processes. A lock file serialises the election; the first instance listens on a Unix socket,
// and a later one connects, hands over its arguments and working directory and is told to exit.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <vessa/result.h>

namespace vessa::single {

struct Handover {
    std::vector<std::string> args;
    std::string cwd;
};

enum class Role {
    Primary,    // this process listens; later launches reach it
    HandedOver, // a running instance took the arguments: this process must exit with status 0
    Alone,      // no election was possible (folder, lock or socket trouble): start without one
};

class Listener {
public:
    ~Listener();
    void stop();

private:
    friend Result<Role> elect(const std::filesystem::path&, const std::string&, const Handover&,
                              std::function<void(Handover)>, std::unique_ptr<Listener>&);
    int m_fd = -1;
    std::filesystem::path m_socket;
    ino_t m_inode = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};

// Runs the election in `folder` for `name`. As the primary, `listener` holds the listening thread,
// which calls `on_handover` for each later launch of the same user.
Result<Role> elect(const std::filesystem::path& folder, const std::string& name, const Handover& self,
                   std::function<void(Handover)> on_handover, std::unique_ptr<Listener>& listener);

// The folder must be the user's own and closed to everyone else; it is created 0700 when missing.
Result<void> prepare_private_folder(const std::filesystem::path& folder);

} // namespace vessa::single
