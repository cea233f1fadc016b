/*
 * Runs an HTTP request with libcurl on a thread of its own and hands over the answer in two steps:
 * the head once through a callback, then the body through a buffer that the reader empties. The
 * curl callbacks and the reader share the state under m_mutex and wake each other through m_cv; a
 * cancel flag ends the waits on both sides. Cookies live in a store shared by transfers, which is
 * attached before the transfer runs and saved after it, while the curl handle still exists.
 */
#include "transfer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include <curl/curl.h>

#include "proxy_choice.h"

namespace vessa::httpfac {

namespace {

// The body waiting for the page is held at this size; curl waits meanwhile.
constexpr std::size_t kMaxBuffered = 4u << 20;
// curl receives into a buffer of this size and hands over what each receive brought.
constexpr long kReceiveBufferSize = 512 * 1024;

// Also strips the line ending that curl leaves on header lines. The casts matter because isspace()
// is undefined for negative char values.
std::string trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

// Callers look for words such as "dns", "timeout" and "connection" in these texts, and none of
// them contains the URL. For example, 28 is CURLE_OPERATION_TIMEDOUT and gives "operation
// timeout".
std::string failure_text(int curl_code) {
    auto code = static_cast<CURLcode>(curl_code);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "error sending request: dns error: the host name could not be resolved";
    case CURLE_COULDNT_CONNECT: return "error sending request: connection refused or unreachable";
    case CURLE_OPERATION_TIMEDOUT: return "error sending request: operation timeout";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return "error sending request: connection closed before the answer was complete";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return "error sending request: secure connection failed: " + std::string(curl_easy_strerror(code));
    default: return "error sending request: " + std::string(curl_easy_strerror(code));
    }
}

CookieStore::CookieStore(std::filesystem::path file) : m_file(std::move(file)) {
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    // curl keeps this pointer for the lock callbacks, so the store must stay at its address.
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieStore::lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieStore::unlock);
}

// A share handle cannot be freed while a curl handle uses it; each Transfer holds the store until
// its thread has ended.
CookieStore::~CookieStore() { curl_share_cleanup(m_share); }

// libcurl does no locking of its own on shared data. The remainder keeps the index within 0 to 7,
// and unlock() must compute the same one.
void CookieStore::lock(void*, int data, int, void* self) {
    static_cast<CookieStore*>(self)->m_share_locks[static_cast<std::size_t>(data) % 8].lock();
}

void CookieStore::unlock(void*, int data, void* self) {
    static_cast<CookieStore*>(self)->m_share_locks[static_cast<std::size_t>(data) % 8].unlock();
}

void CookieStore::attach(void* curl) {
    std::lock_guard lock(m_mutex);
    curl_easy_setopt(curl, CURLOPT_SHARE, m_share);
    // Reading the file again later would put older values over newer ones in the shared store;
    // an empty name switches the cookie engine on without reading anything.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, m_loaded ? "" : m_file.c_str());
    m_loaded = true;
}

// Must run before the handle is cleaned up. The mutex keeps two transfers that end together from
// writing the file at once.
void CookieStore::finish(void* curl) {
    std::lock_guard lock(m_mutex);
    std::error_code ignored;
    std::filesystem::create_directories(m_file.parent_path(), ignored);
    curl_easy_setopt(curl, CURLOPT_COOKIEJAR, m_file.c_str());
    curl_easy_setopt(curl, CURLOPT_COOKIELIST, "FLUSH");
    // With the jar unset, curl_easy_cleanup() does not write the file again outside this lock.
    curl_easy_setopt(curl, CURLOPT_COOKIEJAR, nullptr);
    ::chmod(m_file.c_str(), 0600);
}

Transfer::Transfer(RequestSpec spec, std::shared_ptr<CookieStore> cookies)
    : m_spec(std::move(spec)), m_cookies(std::move(cookies)) {}

// Cancelling comes first because the thread may be waiting in on_body() for room, and join() would
// then never return. The head callback must not destroy the transfer, since a thread cannot join
// itself.
Transfer::~Transfer() {
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

// A transfer runs once: the thread stays joinable until destruction, so a second call returns
// false and drops its callback. The callback runs on the transfer's thread.
bool Transfer::start(std::function<void(Result<ResponseHead>)> on_head) {
    if (m_thread.joinable())
        return false;
    m_on_head = std::move(on_head);
    m_thread = std::thread([this] { run(); });
    return true;
}

void Transfer::cancel() {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    m_cv.notify_all();
}

// Blocks until there is something to report. Cancelling discards buffered bytes, but a failure is
// told only after the bytes received before it; an empty chunk means the end of the body.
Result<std::vector<std::uint8_t>> Transfer::next_chunk() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_cancelled || !m_buffered.empty() || m_finished; });
    if (m_cancelled)
        return make_error("the response body was cancelled");
    if (!m_buffered.empty()) {
        std::vector<std::uint8_t> chunk;
        chunk.swap(m_buffered);
        // on_body() may be waiting for the room that the swap has just made.
        m_cv.notify_all();
        return chunk;
    }
    if (m_failure)
        return make_error(*m_failure);
    return std::vector<std::uint8_t>{};
}

void Transfer::on_header_line(std::string_view line) {
    std::lock_guard lock(m_mutex);
    if (line.starts_with("HTTP/")) {
        // A new head (after a redirect or a 100 Continue) replaces the last one.
        m_head.headers.clear();
        // "HTTP/1.1 404 Not Found" gives "Not Found"; a line without a second space, such as
        // "HTTP/1.1 200", gives an empty text.
        auto first_space = line.find(' ');
        auto second_space = first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
        m_head.status_text = second_space == std::string_view::npos ? "" : trim(line.substr(second_space + 1));
        return;
    }
    // The blank line that ends a head has no colon and is skipped. Only the first colon splits, so
    // values may contain more.
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    std::string name = trim(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    m_head.headers.emplace_back(std::move(name), trim(line.substr(colon + 1)));
}

std::size_t Transfer::on_body(const char* data, std::size_t size) {
    deliver_head();
    std::unique_lock lock(m_mutex);
    // The size is checked before the bytes are added, so the buffer can pass 4 MiB by up to one
    // write.
    m_cv.wait(lock, [&] { return m_cancelled || m_buffered.size() < kMaxBuffered; });
    if (m_cancelled)
        return CURL_WRITEFUNC_ERROR;
    const bool was_empty = m_buffered.empty();
    m_buffered.insert(m_buffered.end(), reinterpret_cast<const std::uint8_t*>(data),
                      reinterpret_cast<const std::uint8_t*>(data) + size);
    // next_chunk() sleeps only while the buffer is empty, so other additions need no wake-up.
    if (was_empty)
        m_cv.notify_all();
    return size;
}

void Transfer::read_head_info() {
    long status = 0;
    char* effective = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    // The string belongs to the curl handle, so it is copied before the handle is cleaned up.
    curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &effective);
    std::lock_guard lock(m_mutex);
    m_head.status = status;
    m_head.url = effective ? effective : m_spec.url;
}

void Transfer::deliver_head() {
    {
        std::lock_guard lock(m_mutex);
        if (m_head_sent)
            return;
    }
    read_head_info();
    ResponseHead head;
    {
        std::lock_guard lock(m_mutex);
        if (m_head_sent)
            return;
        m_head_sent = true;
        head = m_head;
    }
    // Called without the lock, so the callback may itself call cancel(), which takes m_mutex.
    m_on_head(std::move(head));
}

void Transfer::run() {
    CURL* curl = curl_easy_init();
    m_curl = curl;
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : m_spec.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // libcurl would otherwise wait for a 100 Continue before large uploads.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, m_spec.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl reads the proxy variables by itself; without them, the desktop's settings apply.
    const ProxyChoice proxy = system_proxy(m_spec.url);
    // In the Environment case the option stays unset, as setting it would override the variables.
    if (proxy.kind != ProxyChoice::Kind::Environment)
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.kind == ProxyChoice::Kind::Proxy ? proxy.url.c_str() : "");
    m_cookies->attach(curl);

    const std::string& method = m_spec.method;
    // With only the method name changed, curl would wait for a body that an answer to HEAD never
    // has.
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || m_spec.body) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        // libcurl reads the body while the transfer runs, so it must point at the request
        // description's own bytes, which live as long as the transfer. An empty body still needs
        // a pointer: a null one would make libcurl read the body from its read callback instead.
        static const char empty = 0;
        const bool has_bytes = m_spec.body && !m_spec.body->empty();
        // Without a size curl would measure the body with strlen() and cut {0, 255, 10} to
        // nothing.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(has_bytes ? m_spec.body->size() : 0));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS,
                         has_bytes ? reinterpret_cast<const char*>(m_spec.body->data()) : &empty);
    }

    curl_easy_setopt(
        curl, CURLOPT_HEADERFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* self) {
            static_cast<Transfer*>(self)->on_header_line(std::string_view(data, size * count));
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* self) {
            return static_cast<Transfer*>(self)->on_body(data, size * count);
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // Progress calls are off by default, and they alone let a cancel end a transfer while no data
    // arrives.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION, +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
            auto* transfer = static_cast<Transfer*>(self);
            std::lock_guard lock(transfer->m_mutex);
            return transfer->m_cancelled ? 1 : 0;
        });
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    CURLcode code = curl_easy_perform(curl);

    read_head_info();
    m_cookies->finish(curl);
    // curl uses the list without copying it, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    m_curl = nullptr;

    bool head_sent = false;
    {
        std::lock_guard lock(m_mutex);
        head_sent = m_head_sent;
        // Set under one lock with m_failure, so a reader cannot take a broken body for a complete
        // one.
        m_finished = true;
        if (code != CURLE_OK)
            m_failure = m_cancelled ? std::string("the request was cancelled") : failure_text(code);
        m_cv.notify_all();
    }
    // on_body() never ran, as with a failed connection or an answer without a body, so the head or
    // the failure is reported here.
    if (!head_sent) {
        std::optional<std::string> failure;
        {
            std::lock_guard lock(m_mutex);
            failure = m_failure;
            m_head_sent = true;
        }
        if (failure)
            m_on_head(make_error(*failure));
        else {
            ResponseHead head;
            {
                std::lock_guard lock(m_mutex);
                head = m_head;
            }
            m_on_head(std::move(head));
        }
    }
}

} // namespace vessa::httpfac
