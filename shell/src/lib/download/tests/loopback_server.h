#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the download tests. Each request runs the test's
// handler on its own thread, which writes the raw response itself, so that a test can send a
// malformed head, split a body into timed pieces, or stall. Every connection closes after one
// response.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillmere::testing {

struct ReceivedRequest {
    std::string method;
    std::string target;
    // Names in lower case.
    std::map<std::string, std::string> headers;
};

class LoopbackServer;

class Connection {
public:
    Connection(LoopbackServer& server, int fd) : m_server(server), m_fd(fd) {}

    void send(std::string_view bytes);
    // A complete response with the given status and extra header lines ("Name: value").
    void respond(int status, const std::vector<std::string>& header_lines, std::string_view body = {});
    // Waits until the server stops or `limit` passes, whichever is first.
    void hold(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    LoopbackServer& m_server;
    int m_fd;
};

class LoopbackServer {
public:
    using Handler = std::function<void(const ReceivedRequest&, Connection&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();

    int port() const { return m_port; }
    std::string url(std::string_view target) const;
    std::vector<ReceivedRequest> requests() const;

private:
    friend class Connection;
    void accept_loop();
    void serve(int fd);

    Handler m_handler;
    int m_listen_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::vector<ReceivedRequest> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

// A body of `size` bytes whose content depends on each byte's position, so that reordered or
// lost pieces show.
std::string patterned_body(std::size_t size);

} // namespace quillmere::testing
