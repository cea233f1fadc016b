#include "http_stream.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <curl/curl.h>

#include "curl_global.h"

#include "content_length.h"

namespace quillmere {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long one wait inside curl may last before the time-outs are looked at again.
constexpr milliseconds POLL_SLICE{100};

// curl receives into a buffer of this size and hands over what each receive brought. Large
// enough that a fast connection delivers a book in few pieces, small enough to stay in the
// processor's cache between the receive and the copy into the body.
constexpr long RECEIVE_BUFFER_SIZE = 512 * 1024;

std::string default_user_agent() { return std::string("libcurl/") + curl_version_info(CURLVERSION_NOW)->version; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool is_token(std::string_view name) {
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::ranges::all_of(name, [&](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// Header names and values come from the page. A line break or NUL in either would let it add
// request lines of its own, so such a header fails the request instead of being sent.
vessa::Result<curl_slist*> header_list(const std::vector<HttpHeader>& headers) {
    curl_slist* list = nullptr;
    for (const auto& header : headers) {
        if (!is_token(header.name) || header.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            curl_slist_free_all(list);
            return vessa::Error("invalid request header `" + header.name + "`");
        }
        // curl drops a header given as "Name:"; "Name;" is its way of sending an empty value.
        std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) {
            curl_slist_free_all(list);
            return vessa::Error("out of memory while building the request");
        }
        list = grown;
    }
    return list;
}

bool is_followed_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Resolves a Location value, which may be relative, against the URL that answered with it.
std::optional<std::string> resolve_location(const std::string& base, const std::string& location) {
    CURLU* url = curl_url();
    if (!url)
        return std::nullopt;
    std::optional<std::string> resolved;
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
            resolved = text;
            curl_free(text);
        }
    }
    curl_url_cleanup(url);
    return resolved;
}

} // namespace

struct HttpStream::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* request_headers = nullptr;
    bool attached = false;
    Clock::time_point request_start;
    char error[CURL_ERROR_SIZE] = {};

    ~Handles() {
        if (attached)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(request_headers);
    }

    // Zero until the connection stands (a loopback connect takes well under a millisecond, so the
    // value stays in microseconds).
    std::chrono::microseconds connect_duration() const {
        curl_off_t tcp = 0;
        curl_off_t tls = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &tcp);
        curl_easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &tls);
        return std::chrono::microseconds(std::max(tcp, tls));
    }
};

std::string url_for_message(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    auto authority = url.find("://");
    if (authority == std::string_view::npos)
        return std::string(url);
    authority += 3;
    auto authority_end = url.find('/', authority);
    auto at = url.substr(0, authority_end).rfind('@');
    if (at == std::string_view::npos || at < authority)
        return std::string(url);
    return std::string(url.substr(0, authority)) + std::string(url.substr(at + 1));
}

HttpStream::HttpStream(const TransferLimits& limits) : m_handles(std::make_unique<Handles>()), m_limits(limits) {}

HttpStream::~HttpStream() = default;

vessa::Result<std::unique_ptr<HttpStream>> HttpStream::open(const std::string& url, std::vector<HttpHeader> headers,
                                                            const TransferLimits& limits) {
    if (!vessa::facilities::curl_ready())
        return vessa::Error("the HTTP client could not be initialised");
    std::unique_ptr<HttpStream> stream(new HttpStream(limits));
    std::string target = url;
    for (int followed = 0;; ++followed) {
        VESSA_TRY(stream->start(target, headers));
        VESSA_TRY(stream->wait_for_head());
        auto location = stream->header("location");
        if (!is_followed_redirect(stream->m_status) || !location)
            break;
        auto next = resolve_location(stream->m_url, *location);
        if (!next)
            break;
        if (followed >= limits.max_redirects)
            return vessa::Error("too many redirects (more than " + std::to_string(limits.max_redirects) +
                                ") for url (" + url_for_message(url) + ")");
        target = std::move(*next);
        // Credentials were meant for the first address only. curl would keep a custom
        // Authorization header on a redirect to the same host, so it is taken out for every hop.
        std::erase_if(headers,
                      [](const HttpHeader& header) { return equals_ignoring_case(header.name, "authorization"); });
    }
    stream->take_framing_length();
    return stream;
}

vessa::Result<void> HttpStream::start(const std::string& url, const std::vector<HttpHeader>& headers) {
    auto& h = *m_handles;
    if (!h.multi && !(h.multi = curl_multi_init()))
        return vessa::Error("the HTTP client could not be initialised");
    // Every hop gets a fresh easy handle, so that nothing of the previous request (its pause
    // state, its half-read body, its headers) can leak into the next one.
    if (h.attached) {
        curl_multi_remove_handle(h.multi, h.easy);
        h.attached = false;
    }
    if (h.easy)
        curl_easy_cleanup(h.easy);
    if (!(h.easy = curl_easy_init()))
        return vessa::Error("the HTTP client could not be initialised");
    curl_slist_free_all(h.request_headers);
    h.request_headers = VESSA_TRY(header_list(headers));

    m_url = url;
    m_status = 0;
    m_head_complete = false;
    m_response_headers.clear();
    m_framing_length.reset();
    m_body_received = 0;
    m_pending.clear();
    m_paused = false;
    m_sink = nullptr;
    m_sink_stopped = false;
    m_transfer_done = false;
    m_transfer_result = CURLE_OK;
    h.error[0] = '\0';

    CURL* easy = h.easy;
    if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK)
        return vessa::Error("invalid URL");
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed in open(), one request per hop, so that no hop re-sends credentials.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy turns off the proxy variables of the environment.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_limits.connect_timeout.count()));
    // Signals cannot be used for time-outs in a program with many threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, default_user_agent().c_str());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_SIZE);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, h.request_headers);
    // curl rejects a response whose Content-Length is negative or not a number; such a body is
    // still read here, as one of unknown length (see take_framing_length).
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, h.error);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpStream::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpStream::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    if (curl_multi_add_handle(h.multi, easy) != CURLM_OK)
        return vessa::Error("the HTTP client could not start the request");
    h.attached = true;
    h.request_start = Clock::now();
    m_last_activity = h.request_start;
    pump(milliseconds(0));
    return {};
}

vessa::Result<void> HttpStream::wait_for_head() {
    auto& h = *m_handles;
    while (!m_head_complete) {
        if (m_transfer_done)
            return vessa::Error(describe_failure());
        // curl's own connect time-out covers the time until the connection stands; the read
        // time-out counts from then on, or from the last header line that arrived.
        auto now = Clock::now();
        auto connected = h.connect_duration();
        bool may_still_connect = connected.count() == 0 && now - h.request_start < m_limits.connect_timeout;
        auto idle_since = std::max(m_last_activity, h.request_start + connected);
        if (!may_still_connect && now - idle_since > m_limits.read_timeout)
            return vessa::Error("operation timed out: no response within " +
                                std::to_string(m_limits.read_timeout.count()) + " ms");
        pump(POLL_SLICE);
    }
    return {};
}

vessa::Result<bool> HttpStream::read_body(const BodySink& sink) {
    struct SinkScope {
        HttpStream& stream;
        ~SinkScope() { stream.m_sink = nullptr; }
    } scope{*this};
    m_sink = &sink;
    m_sink_stopped = false;
    if (!m_pending.empty()) {
        auto early = std::move(m_pending);
        m_pending.clear();
        if (sink(early) == Next::Stop)
            return false;
    }
    m_last_activity = Clock::now();
    if (m_paused) {
        // Resuming may hand the held piece to the sink before it returns.
        m_paused = false;
        curl_easy_pause(m_handles->easy, CURLPAUSE_CONT);
    }
    for (;;) {
        if (m_sink_stopped)
            return false;
        if (m_framing_length && m_body_received >= *m_framing_length)
            return true;
        if (m_transfer_done) {
            if (m_transfer_result != CURLE_OK)
                return vessa::Error(describe_failure());
            if (m_framing_length)
                return vessa::Error("connection closed after " + std::to_string(m_body_received) +
                                    " of the announced " + std::to_string(*m_framing_length) + " bytes");
            return true;
        }
        auto waited = Clock::now() - m_last_activity;
        if (waited > m_limits.read_timeout)
            return vessa::Error("operation timed out: no data within " + std::to_string(m_limits.read_timeout.count()) +
                                " ms");
        auto left = std::chrono::duration_cast<milliseconds>(m_limits.read_timeout - waited) + milliseconds(1);
        pump(std::min(left, POLL_SLICE));
    }
}

bool HttpStream::pump(milliseconds wait) {
    auto& h = *m_handles;
    if (wait.count() > 0)
        curl_multi_poll(h.multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    int running = 0;
    curl_multi_perform(h.multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(h.multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == h.easy) {
            m_transfer_done = true;
            m_transfer_result = message->data.result;
        }
    }
    return m_transfer_done;
}

std::string HttpStream::describe_failure() const {
    if (m_handles->error[0] != '\0')
        return m_handles->error;
    if (m_transfer_result == CURLE_OK)
        return "the server closed the connection without a response";
    return curl_easy_strerror(static_cast<CURLcode>(m_transfer_result));
}

void HttpStream::take_framing_length() {
    // With a transfer coding the body carries its own end, which curl reads; otherwise the
    // announced length ends the body, and a body without a usable one runs until the close.
    if (header("transfer-encoding"))
        return;
    m_framing_length = parse_content_length(header("content-length"));
    // Body bytes that arrived with the head were counted before the length was known.
    if (m_framing_length && m_body_received > *m_framing_length) {
        m_pending.resize(m_pending.size() - static_cast<std::size_t>(m_body_received - *m_framing_length));
        m_body_received = *m_framing_length;
    }
}

std::optional<std::string> HttpStream::header(std::string_view name) const {
    for (auto it = m_response_headers.rbegin(); it != m_response_headers.rend(); ++it) {
        if (equals_ignoring_case(it->first, name))
            return it->second;
    }
    return std::nullopt;
}

std::size_t HttpStream::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<HttpStream*>(self)->accept_header(std::string_view(data, size * count));
}

std::size_t HttpStream::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<HttpStream*>(self)->accept_body(std::string_view(data, size * count));
}

std::size_t HttpStream::accept_header(std::string_view line) {
    m_last_activity = Clock::now();
    if (line.starts_with("HTTP/")) {
        // A new response begins: an interim 1xx answer, or the real one after it.
        m_response_headers.clear();
        m_head_complete = false;
    } else if (trim(line).empty()) {
        long status = 0;
        curl_easy_getinfo(m_handles->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200) {
            m_status = status;
            m_head_complete = true;
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && !m_head_complete) {
        m_response_headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                        std::string(trim(line.substr(colon + 1))));
    }
    return line.size();
}

std::size_t HttpStream::accept_body(std::string_view data) {
    // The head is still being read, or read_body() has not been called yet: one piece is kept,
    // and curl holds the next until the sink is there. After a Stop curl holds everything.
    if ((!m_sink && !m_pending.empty()) || m_sink_stopped) {
        m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    m_last_activity = Clock::now();
    std::size_t take = data.size();
    if (m_framing_length)
        take = static_cast<std::size_t>(std::min<std::uint64_t>(take, *m_framing_length - m_body_received));
    m_body_received += take;
    std::span piece(reinterpret_cast<const std::uint8_t*>(data.data()), take);
    if (!m_sink)
        m_pending.assign(piece.begin(), piece.end());
    else if (!piece.empty() && (*m_sink)(piece) == Next::Stop)
        m_sink_stopped = true;
    return data.size();
}

} // namespace quillmere
