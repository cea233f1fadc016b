/*
 * Fetches an https address, following redirects itself with one `Hop` per request, and checks each
 * new address for https before asking for it. During a transfer libcurl calls back into the hop:
 * `on_header` gathers status, length and redirect target, `on_body` passes the head and then the
 * chunks to the caller's sink, and `on_progress` watches for stalls. A callback can only tell
 * libcurl to stop, so it leaves the reason in the hop, where `run` picks it up afterwards. Two
 * separate helpers build a certificate bundle and the text of a status.
 */
#include "https_get.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>

#include <curl/curl.h>

#include "curl_global.h"

namespace vessa::updater {

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // For "  42\r\n" the first kept position is 2 and the last is 3, so the length is 3 - 2 + 1 =
    // 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Other 3xx answers, such as 304, count as final and reach the sink like any response.
bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> resolve_location(const std::string& base, const std::string& location) {
    CURLU* url = curl_url();
    if (!url)
        return std::nullopt;
    std::optional<std::string> resolved;
    char* text = nullptr;
    // Setting a URL on a handle that already holds one resolves the new one against it, so the
    // base must go in first: a base path of /a/b with the location "c" gives /a/c.
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
        // libcurl allocated `text`, so it is copied before being freed.
        resolved = text;
        curl_free(text);
    }
    curl_url_cleanup(url);
    return resolved;
}

bool is_https(const std::string& address) {
    CURLU* url = curl_url();
    if (!url)
        return false;
    char* scheme = nullptr;
    // An address without a scheme fails to parse here, as no flag lets libcurl guess one. `scheme`
    // is compared only after it was fetched, so it is not null there.
    bool https = curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
                 curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && std::string_view(scheme) == "https";
    curl_free(scheme);
    curl_url_cleanup(url);
    return https;
}

std::optional<std::uint64_t> parse_length(std::string_view text) {
    text = trim(text);
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12, 12" stops at the comma and gives none, as do a
    // sign, an empty value and a number too big for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// One request without following its redirect.
class Hop {
public:
    // The request, address and sink are held by reference and must outlive the hop.
    Hop(const GetRequest& request, const std::string& url, bool with_authorization, const ResponseSink& sink)
        : m_request(request), m_url(url), m_with_authorization(with_authorization), m_sink(sink) {}

    // The handle goes first because it still refers to the header list. Both may be null when
    // `run` failed early.
    ~Hop() {
        if (m_easy)
            curl_easy_cleanup(m_easy);
        curl_slist_free_all(m_headers);
    }

    Result<void> run() {
        if (!(m_easy = curl_easy_init()))
            return Error("the HTTP client could not be initialised");
        for (const auto& [name, value] : m_request.headers) {
            if (!m_with_authorization && equals_ignoring_case(name, "authorization"))
                continue;
            // libcurl takes "Name;" as a header with an empty value, whereas "Name:" with nothing
            // after it would remove the header.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // On failure the append returns null and leaves the old list alone, so `m_headers`
            // keeps it for the destructor to free.
            curl_slist* grown = curl_slist_append(m_headers, line.c_str());
            if (!grown)
                return Error("out of memory while building the request");
            m_headers = grown;
        }
        CURL* e = m_easy;
        curl_easy_setopt(e, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        // libcurl itself also refuses other protocols, in addition to the check in `https_get`.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // An empty proxy turns off the environment's proxy variables.
        curl_easy_setopt(e, CURLOPT_PROXY, m_request.proxy ? m_request.proxy->c_str() : "");
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_request.limits.connect_timeout.count()));
        // curl's own low-speed limit averages over several seconds; a stall is timed here instead,
        // from the last byte that arrived.
        m_last_activity = std::chrono::steady_clock::now();
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Hop::on_progress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
        // Without a timeout only the connect and stall limits apply. With one, it covers this hop
        // alone, as every hop has its own handle.
        if (m_request.timeout)
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(m_request.timeout->count()));
        // Keeps libcurl from using signals for its timeouts, which does not work in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, m_request.user_agent.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headers);
        if (m_request.ca_bundle) {
            // NOCOPY leaves the certificates in the request's own string, which must therefore
            // stay unchanged until the transfer ends.
            curl_blob blob{const_cast<char*>(m_request.ca_bundle->data()), m_request.ca_bundle->size(),
                           CURL_BLOB_NOCOPY};
            curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
        }
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_error);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Hop::on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Hop::on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);

        CURLcode code = curl_easy_perform(e);
        // The hop's own reasons come before libcurl's code: a callback that stops the transfer
        // also makes `perform` fail, but with a general error that would hide the real cause.
        if (m_failure)
            return std::move(*m_failure);
        if (m_stalled)
            return Error("the transfer stalled: nothing arrived for " +
                         std::to_string(m_request.limits.stall_timeout.count() / 1000) + " s");
        if (code != CURLE_OK) {
            if (code == CURLE_OPERATION_TIMEDOUT)
                return Error("the transfer stalled or took too long");
            // The error buffer holds the more detailed message, but libcurl may leave it empty.
            return Error(m_error[0] ? std::string(m_error) : std::string(curl_easy_strerror(code)));
        }
        if (!m_head_seen)
            return Error("the server closed the connection without a response");
        // An empty body never calls the write callback, so the head may still be owed.
        if (!is_redirect(m_status))
            VESSA_TRY(deliver_head());
        return {};
    }

    long status() const { return m_status; }
    const std::optional<std::string>& location() const { return m_location; }

private:
    // libcurl calls this about once a second even when nothing moves, so a stall is noticed
    // slightly after the limit. Bytes in either direction count as activity, and a non-zero return
    // aborts the transfer.
    static int on_progress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
        auto* hop = static_cast<Hop*>(self);
        auto now = std::chrono::steady_clock::now();
        if (downloaded + uploaded != hop->m_progress_seen) {
            hop->m_progress_seen = downloaded + uploaded;
            hop->m_last_activity = now;
        } else if (now - hop->m_last_activity > hop->m_request.limits.stall_timeout) {
            hop->m_stalled = true;
            return 1;
        }
        return 0;
    }

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
        auto* hop = static_cast<Hop*>(self);
        hop->m_last_activity = std::chrono::steady_clock::now();
        std::string_view line(data, size * count);
        // A status line opens a new header block, for instance the final answer after an interim
        // 1xx one, so values from the block before are dropped.
        if (line.starts_with("HTTP/")) {
            hop->m_location.reset();
            hop->m_length.reset();
        } else if (trim(line).empty()) {
            long status = 0;
            curl_easy_getinfo(hop->m_easy, CURLINFO_RESPONSE_CODE, &status);
            // The blank line ends a block. Interim 1xx answers are passed over, so `m_status` is
            // already the final status when the body starts.
            if (status >= 200) {
                hop->m_status = status;
                hop->m_head_seen = true;
            }
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            auto name = trim(line.substr(0, colon));
            auto value = trim(line.substr(colon + 1));
            if (equals_ignoring_case(name, "location"))
                hop->m_location = std::string(value);
            else if (equals_ignoring_case(name, "content-length"))
                hop->m_length = parse_length(value);
        }
        return size * count;
    }

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
        auto* hop = static_cast<Hop*>(self);
        std::size_t length = size * count;
        if (is_redirect(hop->m_status))
            return length; // the redirect's own body is not wanted
        // The first chunk brings out the head, so the sink sees the head before any data; if it
        // refuses the head, it gets no chunk.
        if (auto head = hop->deliver_head(); !head) {
            hop->m_failure = head.release_error();
            return 0; // anything but the chunk's length ends the transfer
        }
        if (auto taken = hop->m_sink.on_chunk({reinterpret_cast<const std::uint8_t*>(data), length}); !taken) {
            hop->m_failure = taken.release_error();
            return 0; // anything but the chunk's length ends the transfer
        }
        return length;
    }

    Result<void> deliver_head() {
        if (m_head_delivered)
            return {};
        // Set before the sink is called, so that `on_head` runs at most once per hop even when it
        // fails. Both `on_body` and the end of `run` come through here.
        m_head_delivered = true;
        // With a transfer coding the announced length does not describe the body.
        return m_sink.on_head(ResponseHead{m_status, m_length});
    }

    const GetRequest& m_request;
    const std::string& m_url;
    bool m_with_authorization;
    const ResponseSink& m_sink;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    // Handed to libcurl as its error buffer, so it has to live as long as the handle.
    char m_error[CURL_ERROR_SIZE] = {};
    long m_status = 0;
    bool m_head_seen = false;
    bool m_head_delivered = false;
    // The target as the server wrote it, possibly relative; `https_get` resolves it.
    std::optional<std::string> m_location;
    std::optional<std::uint64_t> m_length;
    // The sink's error, kept here until `perform` has returned.
    std::optional<Error> m_failure;
    std::chrono::steady_clock::time_point m_last_activity;
    // Sum of bytes received and sent at the last change seen by `on_progress`.
    curl_off_t m_progress_seen = 0;
    bool m_stalled = false;
};

} // namespace

// Returns the final status whatever it is, so a 404 is a success here; errors stand for failed
// transfers, refused addresses and a sink that stopped.
Result<long> https_get(const GetRequest& request, const ResponseSink& sink) {
    if (!facilities::curl_ready())
        return Error("the HTTP client could not be initialised");
    std::string url = request.url;
    for (int hop = 0;; ++hop) {
        if (!is_https(url))
            return Error(hop == 0 ? "the address is not an https address" : "a redirect led away from https");
        // Only the first request carries the Authorization header; every redirect goes without it,
        // even one to the same host.
        Hop current(request, url, hop == 0, sink);
        VESSA_TRY(current.run());
        // A redirect status without a Location header leaves nowhere to go and is returned as the
        // final status.
        if (!is_redirect(current.status()) || !current.location())
            return current.status();
        // With a limit of 2, hops 0 and 1 may redirect and hop 2 may not, so at most three
        // requests are made.
        if (hop >= request.limits.max_redirects)
            return Error("too many redirects (more than " + std::to_string(request.limits.max_redirects) + ")");
        auto next = resolve_location(url, *current.location());
        if (!next)
            return Error("a redirect gave an address that cannot be read");
        // `current` refers to `url`, so the address may change only once the hop has run and its
        // location has been resolved.
        url = std::move(*next);
    }
}

// Joins libcurl's default certificate file and the extra one. A missing default is tolerated and
// leaves the extra file alone in the bundle, while an unreadable extra file is an error.
Result<std::string> ca_bundle_with(const std::filesystem::path& extra_file) {
    if (!facilities::curl_ready())
        return Error("the HTTP client could not be initialised");
    auto read = [](const std::filesystem::path& file) -> std::optional<std::string> {
        std::ifstream in(file, std::ios::binary);
        // Only a file that cannot be opened gives none; an empty one gives an empty string.
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::string bundle;
    if (CURL* easy = curl_easy_init()) {
        char* default_file = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &default_file) == CURLE_OK && default_file) {
            if (auto text = read(default_file))
                bundle = std::move(*text);
        }
        curl_easy_cleanup(easy);
    }
    auto extra = read(extra_file);
    if (!extra)
        return Error("cannot read the extra certificate authority " + extra_file.string());
    // Without this line break the first line of the extra file would run into the last line of the
    // default bundle.
    if (!bundle.empty() && bundle.back() != '\n')
        bundle += '\n';
    return bundle + *extra;
}

std::string status_text(long status) {
    static const std::pair<long, const char*> phrases[] = {
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {418, "I'm a teapot"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Entity"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {510, "Not Extended"},
        {511, "Network Authentication Required"},
    };
    // A listed code gives "404 Not Found"; one that is not listed, such as 299, gives just the
    // number.
    for (const auto& [code, phrase] : phrases) {
        if (code == status)
            return std::to_string(status) + " " + phrase;
    }
    return std::to_string(status);
}

} // namespace vessa::updater
