#pragma once

// A blocking HTTP GET: open() waits for the head of the final response, then read_body() hands
// the body to the caller's sink piece by piece, straight out of curl's receive buffer, as curl
// delivers it. The stream drives a private multi handle so that it can keep its own time-outs;
// nothing is copied or held on the way except the piece that may arrive together with the head.
//
// Each stream owns its own curl handles: nothing is pooled or shared between downloads, and a
// stream may be used on any one thread at a time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vessa/result.h>

namespace quillmere {

struct TransferLimits {
    // The longest wait for a connection to be established.
    std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};
    // The longest wait for any single read, including the wait for the response head.
    std::chrono::milliseconds read_timeout{std::chrono::seconds(60)};
    int max_redirects = 5;
};

struct HttpHeader {
    std::string name;
    std::string value;
};

// A URL as error texts and log lines may name it: without user information, query or fragment,
// which carry signed tokens and codes.
std::string url_for_message(std::string_view url);

class HttpStream {
public:
    // Sends a GET for `url` with `headers` and waits for the head of the final response,
    // following redirects itself. An error is the client's own description of why no response
    // head arrived (connection, name resolution, TLS, bad URL or header, too many redirects).
    static vessa::Result<std::unique_ptr<HttpStream>> open(const std::string& url, std::vector<HttpHeader> headers,
                                                           const TransferLimits& limits);

    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    long status() const { return m_status; }
    // The URL of the final response, after redirects.
    const std::string& url() const { return m_url; }
    // The last value of a response header, matched without regard to case.
    std::optional<std::string> header(std::string_view name) const;

    enum class Next { More, Stop };
    // Takes one piece of the body; the span is only valid during the call.
    using BodySink = std::function<Next(std::span<const std::uint8_t>)>;

    // Hands the body to `sink` until it ends (true) or the sink answers Stop (false). Fails when
    // the connection breaks, when the body ends before its announced length, or when no byte
    // arrives within the read time-out.
    vessa::Result<bool> read_body(const BodySink& sink);

private:
    explicit HttpStream(const TransferLimits& limits);

    vessa::Result<void> start(const std::string& url, const std::vector<HttpHeader>& headers);
    vessa::Result<void> wait_for_head();
    // Lets curl work for at most `wait`; returns whether the transfer has ended.
    bool pump(std::chrono::milliseconds wait);
    std::string describe_failure() const;
    void take_framing_length();

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t accept_header(std::string_view line);
    std::size_t accept_body(std::string_view data);

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    TransferLimits m_limits;

    std::string m_url;
    long m_status = 0;
    bool m_head_complete = false;
    std::vector<std::pair<std::string, std::string>> m_response_headers;
    std::chrono::steady_clock::time_point m_last_activity;

    // The body is framed here rather than by curl, which refuses a response whose
    // Content-Length it cannot parse; see take_framing_length.
    std::optional<std::uint64_t> m_framing_length;
    std::uint64_t m_body_received = 0;
    // A piece of the body that arrived before read_body() was called; curl is paused while it
    // waits, so it is never more than one piece.
    std::vector<std::uint8_t> m_pending;
    bool m_paused = false;
    const BodySink* m_sink = nullptr;
    bool m_sink_stopped = false;
    bool m_transfer_done = false;
    int m_transfer_result = 0;
};

} // namespace quillmere
