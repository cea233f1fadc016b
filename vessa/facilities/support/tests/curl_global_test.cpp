#include "curl_global.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A loopback port that takes every connection and closes it at once, so that each HTTPS transfer
// sets up its TLS session, sends its greeting and fails, over and over.
int closing_listener(int& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return listener;
}

// The child's whole life: transfers on detached threads, then the process ends under them the way
// the program ends when its last window closes.
[[noreturn]] void exit_during_transfers() {
    int port = 0;
    const int listener = closing_listener(port);
    if (listener < 0 || !vessa::facilities::curl_ready())
        std::_Exit(2);
    std::thread([listener] {
        for (;;) {
            int connection = ::accept(listener, nullptr, nullptr);
            if (connection >= 0)
                ::close(connection);
        }
    }).detach();
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
    for (int i = 0; i < 6; ++i) {
        std::thread([url] {
            for (;;) {
                CURL* curl = curl_easy_init();
                curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
                curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
                curl_easy_perform(curl);
                curl_easy_cleanup(curl);
            }
        }).detach();
    }
    std::this_thread::sleep_for(150ms);
    std::exit(0);
}

TEST(CurlGlobal, TransfersStillRunningWhenTheProcessExitsDoNotCrashIt) {
    // The fault is a race, so several processes run it at once; each one ends mid-handshake on
    // some thread.
    std::vector<pid_t> children;
    for (int i = 0; i < 12; ++i) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            exit_during_transfers();
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the process ended on signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status))
            EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
