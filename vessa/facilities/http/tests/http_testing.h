#pragma once

// What the HTTP facility's tests share: the facility's scope entries and a loopback server.

#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

#include <vessa/context.h>
#include <vessa/json.h>

namespace vessa::testing {

// The facility's entries in the capability table.
inline AllowedCommand http_scope() {
    AllowedCommand allowed;
    allowed.scope_allow = {Json{{"url", "http://**"}}, Json{{"url", "https://**"}}, Json{{"url", "http://*:*"}},
                           Json{{"url", "https://*:*"}}};
    return allowed;
}

// A loopback server on a free port, run on its own thread.
class LoopbackServer {
public:
    httplib::Server server;
    int port = 0;

    void start() {
        port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LoopbackServer() {
        server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    std::thread m_thread;
};

} // namespace vessa::testing
