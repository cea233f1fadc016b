/*
 * Plays the single-instance election out between real processes over a Unix socket in a scratch
 * folder. Forked children act as further launches and report through their exit codes, which the
 * parent reads with exit_status. What the primary's callback receives is stored in Received, where
 * the test's thread waits for it. Where a test plants a socket by hand, it does so before calling
 * elect, since the election is judged by what it finds at that path.
 */
#include <csignal>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <vessa/facilities.h>

#include "fake_app.h"
#include "single_instance.h"

using namespace vessa;
using namespace std::chrono_literals;

namespace {

// The hand-made sockets are bound at this name plus ".sock" inside the folder, so the path must
// stay the one elect uses for the same name.
constexpr const char* kName = "com.Quillmere.qm";

// Launches that reached the primary, waited for from the test's thread.
struct Received {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<single::Handover> launches;

    // Stores the launch before notifying, both under the lock, so a woken waiter already sees the
    // new count.
    void add(single::Handover h) {
        std::lock_guard lock(mutex);
        launches.push_back(std::move(h));
        cv.notify_all();
    }
    // The predicate is checked before sleeping, so a launch that arrived earlier is not missed.
    // Returns false when fewer than count launches came within five seconds.
    bool wait_for(std::size_t count) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, 5s, [&] { return launches.size() >= count; });
    }
};

// Blocks until the child ends. A child killed by a signal yields 128 plus its number, for example
// 137 for signal 9, which cannot be mistaken for the small codes or the 42 that the children pass
// to _exit.
int exit_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SingleInstance, ASecondLaunchHandsItsArgumentsAndFolderToTheFirstAndExitsWithZero) {
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app(dir.path());
    app.mutable_launch_args() = {"/usr/bin/quillmere"};
    Received received;
    auto first = facilities::single_instance([&](AppHandle&, std::vector<std::string> args, std::string cwd) {
        received.add({std::move(args), std::move(cwd)});
    });
    ASSERT_TRUE(first->initialise(app).ok());
    struct stat st {};
    ASSERT_EQ(stat(app.paths().runtime.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: the owner has full access, group
    // and others have none.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The child leaves through _exit on every path, so it runs neither the destructors of the
    // objects copied from the parent nor the rest of the test program.
    pid_t child = fork();
    if (child == 0) {
        vessa::testing::FakeApp second_app(dir.path());
        second_app.mutable_launch_args() = {"/usr/bin/quillmere", "quillmere:///read/c/b?p=3", "two words"};
        // Moves the child to a known folder, so that the cwd checked below must have come from the
        // second launch.
        if (chdir("/tmp") != 0)
            _exit(3);
        auto second =
            facilities::single_instance([](AppHandle&, const std::vector<std::string>&, const std::string&) {});
        (void)second->initialise(second_app); // exits with 0 after the hand-over
        // Reached when initialise returned instead of ending the process, so 2 means that the
        // launch was not handed over.
        _exit(2);
    }
    EXPECT_EQ(exit_status(child), 0);
    // The child's exit does not prove that the callback has already run, hence the wait before
    // launches is read.
    ASSERT_TRUE(received.wait_for(1));
    EXPECT_EQ(received.launches[0].args,
              (std::vector<std::string>{"/usr/bin/quillmere", "quillmere:///read/c/b?p=3", "two words"}));
    EXPECT_EQ(received.launches[0].cwd, "/tmp");
}

TEST(SingleInstance, ASocketLeftByADeadInstanceIsReplaced) {
    vessa::testing::ScratchDir dir;
    const auto folder = dir.path() / "run";
    ASSERT_TRUE(single::prepare_private_folder(folder).ok());
    // A socket file that nobody listens on any more, as after kill -9.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, (folder / (std::string(kName) + ".sock")).c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // Closing the descriptor does not remove the path, so elect meets a socket file on which a
    // connect is refused.
    close(fd);

    std::unique_ptr<single::Listener> listener;
    auto started = std::chrono::steady_clock::now();
    auto role = single::elect(
        folder, kName, {{"q"}, "/"}, [](const single::Handover&) {}, listener);
    ASSERT_TRUE(role.ok()) << role.error().message;
    EXPECT_EQ(*role, single::Role::Primary);
    // The short limit makes sure that the dead socket is recognised and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

TEST(SingleInstance, AListenerThatNeverAnswersDoesNotHoldUpStartUp) {
    vessa::testing::ScratchDir dir;
    const auto folder = dir.path() / "run";
    ASSERT_TRUE(single::prepare_private_folder(folder).ok());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, (folder / (std::string(kName) + ".sock")).c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // The kernel completes connections into the backlog without an accept, so a connect succeeds
    // here and the silence shows only while waiting for an answer.
    ASSERT_EQ(listen(fd, 4), 0); // listens, but never accepts nor answers

    std::unique_ptr<single::Listener> listener;
    auto started = std::chrono::steady_clock::now();
    auto role = single::elect(
        folder, kName, {{"q"}, "/"}, [](const single::Handover&) {}, listener);
    ASSERT_TRUE(role.ok());
    // The socket has a live owner, so it may not be taken over, yet nobody confirmed a hand-over:
    // neither of the other two roles fits.
    EXPECT_EQ(*role, single::Role::Alone);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    close(fd);
}

TEST(SingleInstance, SixSimultaneousLaunchesLeaveExactlyOnePrimary) {
    vessa::testing::ScratchDir dir;
    const auto folder = dir.path() / "run";
    constexpr int kLaunches = 6;
    std::vector<pid_t> children;
    // All children are forked before the first is waited for, so that their elections overlap. The
    // test leaves preparing the folder to elect.
    for (int i = 0; i < kLaunches; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            std::unique_ptr<single::Listener> listener;
            auto role = single::elect(
                folder, kName, {{"q", std::to_string(i)}, "/"}, [](const single::Handover&) {}, listener);
            if (!role)
                _exit(1);
            if (*role == single::Role::Primary) {
                std::this_thread::sleep_for(1500ms); // keeps serving while the others start
                // If the winner left at once, a later child could find a dead socket and rightly
                // become primary too, giving a count of 2.
                _exit(42);
            }
            _exit(*role == single::Role::HandedOver ? 0 : 1);
        }
        children.push_back(pid);
    }
    int primaries = 0, handed_over = 0;
    for (pid_t pid : children) {
        int status = exit_status(pid);
        // Each comparison adds 0 or 1. Exit codes 42, 0, 0, 0, 0, 0 give one primary and five
        // hand-overs; a child that failed or ended up Alone exits with 1 and is missing from both
        // sums.
        primaries += status == 42;
        handed_over += status == 0;
    }
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(handed_over, kLaunches - 1);
}

// Changing to another user needs root, which the test machines run as.
TEST(SingleInstance, ALaunchOfAnotherUserIsDroppedUnheard) {
    ASSERT_EQ(getuid(), 0u) << "this test changes to another user and must run as root";
    vessa::testing::ScratchDir dir;
    const auto folder = dir.path() / "run";
    Received received;
    std::unique_ptr<single::Listener> listener;
    auto role = single::elect(
        folder, kName, {{"q"}, "/"}, [&](single::Handover h) { received.add(std::move(h)); }, listener);
    ASSERT_TRUE(role.ok());
    // Open the way to the socket so that only the peer check stands between the stranger and the primary.
    chmod(dir.path().c_str(), 0755);
    chmod(folder.c_str(), 0755);
    chmod((folder / (std::string(kName) + ".sock")).c_str(), 0777);

    pid_t child = fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process lacks the privilege to
        // change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        // The primary may drop the stranger before its writes finish; that must not kill it.
        signal(SIGPIPE, SIG_IGN);
        // The stranger's own election cannot take the root-owned lock, so it speaks the protocol by hand.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, (folder / (std::string(kName) + ".sock")).c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            _exit(4);
        const std::string message = R"({"args":["q","quillmere:///read/x/y"],"cwd":"/"})";
        // A message is its length as four bytes in network order, then the JSON text. This one has
        // 48 bytes, so the prefix is 00 00 00 30.
        std::uint32_t size = htonl(static_cast<std::uint32_t>(message.size()));
        (void)!write(fd, &size, sizeof(size));
        (void)!write(fd, message.data(), message.size());
        char ack = 0;
        // A closed connection makes read return 0 and a reset one -1; both count as being dropped.
        // One byte read is an acknowledgement and gives 5.
        _exit(read(fd, &ack, 1) == 1 ? 5 : 0); // no acknowledgement for a stranger
    }
    EXPECT_EQ(exit_status(child), 0);
    // When nothing arrives, as expected, wait_for uses up its five seconds and returns false.
    EXPECT_FALSE(received.wait_for(1) && !received.launches.empty());
}

} // namespace
