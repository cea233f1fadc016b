/*
 * Decides by a lock file and a Unix socket whether this process becomes the listening instance or
 * passes its launch to one that already runs. elect() checks the folder, takes the lock, tries to
 * connect, and binds a socket of its own only when nobody listens. The listening thread then
 * accepts one connection at a time, reads the launch and passes it to the callback on that same
 * thread. Waits on sockets and on the lock are bounded, so a stuck peer delays start-up but does
 * not block it for good. Stopping the Listener ends the thread before the descriptor is closed.
 */
#include "single_instance.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>

#include <vessa/json.h>

namespace vessa::single {

namespace {

using namespace std::chrono_literals;

// Longer than one full I/O wait of 2 s, so a launch can sit out another one that is waiting for an
// answer.
constexpr auto kLockWait = 3s;
constexpr int kIoTimeoutMs = 2000;
// 1 MiB, checked before the buffer is allocated. A longer message is dropped without an answer,
// which the sender sees as Handed::Failed.
constexpr std::uint32_t kMaxMessage = 1 << 20;

// Owns one descriptor and closes it on every way out of a scope; a negative number means that it
// holds none. It can be neither copied nor moved, so ownership leaves only through release(),
// which leaves -1 behind.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int release() { return std::exchange(fd, -1); }
};

// Reads errno, so it has to be called before anything else can change it.
Error os_error(const std::string& what) { return make_error(what + ": " + std::strerror(errno)); }

// Waits until the descriptor is ready or the time is up; false on a timeout or error.
bool wait_ready(int fd, short events, int timeout_ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        // A signal restarts the wait with the full timeout. A hang-up or error without the
        // requested event counts as not ready.
        int rc = ::poll(&p, 1, timeout_ms);
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0 && (p.revents & events);
    }
}

// Sends everything or reports false. The timeout applies to each wait, not to the whole message,
// so a peer that keeps reading slowly is not cut off.
bool send_all(int fd, const void* data, std::size_t size) {
    auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (!wait_ready(fd, POLLOUT, kIoTimeoutMs))
            return false;
        // MSG_NOSIGNAL turns a peer that has gone away into an error here; otherwise SIGPIPE would
        // end the process.
        ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool recv_all(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (!wait_ready(fd, POLLIN, kIoTimeoutMs))
            return false;
        ssize_t n = ::recv(fd, bytes, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means that the peer closed the connection: a message cut short is a failure, never a
        // shorter result.
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating zero must fit as well. With the 108 bytes of Linux, a path of 107 bytes
    // passes and one of 108 is refused.
    if (text.size() >= sizeof(addr.sun_path))
        return make_error("the single-instance socket path is too long: " + text);
    std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
    return addr;
}

// The descriptor of the election lock, taken within a bounded time.
Result<int> take_lock(const std::filesystem::path& file) {
    // O_CLOEXEC keeps programs started later from inheriting the descriptor and with it the lock;
    // O_NOFOLLOW refuses a symbolic link in the file's place.
    Fd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.fd < 0)
        return os_error("cannot open the single-instance lock");
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    // Tried without blocking and repeated every 10 ms, since a blocking flock has no timeout.
    while (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return os_error("cannot take the single-instance lock");
        if (std::chrono::steady_clock::now() > deadline)
            return make_error("the single-instance lock stayed busy");
        std::this_thread::sleep_for(10ms);
    }
    // The caller now owns the descriptor, and closing it gives up the lock. On the error paths
    // above, Fd closes it.
    return fd.release();
}

// NoListener is the only outcome that lets elect() replace the socket; Failed means that something
// may still be using it.
enum class Handed { Yes, NoListener, Failed };

// Hands the launch to a running instance: a length-prefixed JSON message, answered by one byte.
Handed hand_over(const sockaddr_un& addr, const Handover& self) {
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.fd < 0)
        return Handed::Failed;
    // A socket file whose process died refuses the connection, and a missing file gives ENOENT.
    // Both mean that nobody listens.
    if (::connect(fd.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
        return (errno == ECONNREFUSED || errno == ENOENT) ? Handed::NoListener : Handed::Failed;
    // Arguments and paths need not be valid UTF-8, and dump() throws on such bytes by default;
    // with replace they become replacement characters.
    const std::string message =
        Json{{"args", self.args}, {"cwd", self.cwd}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The prefix is in network byte order and counts bytes. {"args":["app"],"cwd":"/"} has 26, so
    // 00 00 00 1A goes first.
    const std::uint32_t size = htonl(static_cast<std::uint32_t>(message.size()));
    char ack = 0;
    if (!send_all(fd.fd, &size, sizeof(size)) || !send_all(fd.fd, message.data(), message.size()) ||
        !recv_all(fd.fd, &ack, 1) || ack != '1')
        return Handed::Failed;
    return Handed::Yes;
}

// Reads one launch from a connection of the same user; strangers are dropped unheard.
std::optional<Handover> receive(int fd) {
    // The kernel supplies the peer's user id, so it does not depend on anything the peer sends.
    ucred peer{};
    socklen_t len = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid())
        return std::nullopt;
    std::uint32_t size = 0;
    if (!recv_all(fd, &size, sizeof(size)))
        return std::nullopt;
    size = ntohl(size);
    if (size > kMaxMessage)
        return std::nullopt;
    std::string message(size, '\0');
    if (!recv_all(fd, message.data(), size))
        return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which is_object() rejects. A missing
    // key reads as null and fails its type check in the same way.
    Json parsed = Json::parse(message, nullptr, false);
    if (!parsed.is_object() || !parsed["args"].is_array() || !parsed["cwd"].is_string())
        return std::nullopt;
    Handover handover;
    for (const auto& a : parsed["args"])
        if (a.is_string())
            handover.args.push_back(a.get<std::string>());
    handover.cwd = parsed["cwd"].get<std::string>();
    // The answer goes out before the callback runs: the other process can exit without waiting for
    // this one to handle its launch.
    const char ack = '1';
    send_all(fd, &ack, 1);
    return handover;
}

} // namespace

// Called before any lock or socket is made, because both rely on nobody else being able to place
// files in the folder. An existing folder with mode 0750 is tightened to 0700 rather than refused.
Result<void> prepare_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return make_error("cannot create " + folder.string() + ": " + ec.message());
        ::chmod(folder.c_str(), 0700);
    }
    // lstat does not follow links, so a symbolic link is refused even when it points to a folder.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return make_error(folder.string() + " is not a folder");
    if (st.st_uid != ::getuid())
        return make_error(folder.string() + " belongs to another user");
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return make_error(folder.string() + " is open to other users");
    return {};
}

Listener::~Listener() { stop(); }

// Can be called repeatedly; only the first call does the work. It must not be called from the
// handover callback, which runs on the thread that is joined here.
void Listener::stop() {
    if (m_stopping.exchange(true))
        return;
    // Wakes the thread out of accept4. Closing waits until after the join, since the number could
    // otherwise be reused while the thread still accepts on it.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    // Remove the socket only while it is still ours: a later primary may have replaced it.
    struct stat st {};
    if (::lstat(m_socket.c_str(), &st) == 0 && st.st_ino == m_inode)
        ::unlink(m_socket.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// `listener` is set only for Role::Primary and left as it was otherwise. The lock goes when the
// function returns, by which time the new socket already listens, so the next launch can connect
// to it.
Result<Role> elect(const std::filesystem::path& folder, const std::string& name, const Handover& self,
                   std::function<void(Handover)> on_handover, std::unique_ptr<Listener>& listener) {
    VESSA_TRY(prepare_private_folder(folder));
    const auto socket_path = folder / (name + ".sock");
    const auto addr = VESSA_TRY(socket_address(socket_path));
    // Held until the election is decided: a launch at the same moment waits here, then finds the
    // listener of whoever won.
    Fd lock(VESSA_TRY(take_lock(folder / (name + ".lock"))));

    switch (hand_over(addr, self)) {
    case Handed::Yes: return Role::HandedOver;
    case Handed::Failed:
        // Someone listens but does not answer: start anyway rather than hang or lose the launch.
        return Role::Alone;
    case Handed::NoListener: break;
    }

    // A socket without a listener is left over from an instance that died: replace it.
    ::unlink(socket_path.c_str());
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.fd < 0)
        return os_error("cannot create the single-instance socket");
    // The mask makes bind create the socket file without access for others. It applies to the
    // whole process, so it is put back right after.
    const mode_t old_mask = ::umask(077);
    const int bound = ::bind(fd.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    ::umask(old_mask);
    if (bound != 0 || ::listen(fd.fd, 16) != 0)
        return os_error("cannot listen on the single-instance socket");

    auto owned = std::make_unique<Listener>();
    struct stat st {};
    ::lstat(socket_path.c_str(), &st);
    // Remembered so that stop() can tell this socket file from one that replaced it under the same
    // name.
    owned->m_inode = st.st_ino;
    owned->m_socket = socket_path;
    owned->m_fd = fd.release();
    // The plain pointer stays valid when `owned` is moved into `listener`, as the object itself
    // does not move. The fields above are set before the thread starts because it reads m_fd
    // without a lock.
    Listener* raw = owned.get();
    owned->m_thread = std::thread([raw, on_handover = std::move(on_handover)] {
        while (!raw->m_stopping) {
            int client = ::accept4(raw->m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                // An interrupted call or a client that gave up early must not end the listening.
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                break; // shut down
            }
            Fd connection(client);
            // A slow callback holds up the next connection, and a launch left without its answer
            // for 2 s starts as Role::Alone.
            if (auto handover = receive(connection.fd))
                on_handover(std::move(*handover));
        }
    });
    listener = std::move(owned);
    return Role::Primary;
}

} // namespace vessa::single
