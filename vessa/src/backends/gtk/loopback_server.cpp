#include "loopback_server.h"

#include <libsoup/soup.h>
#include <sys/random.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>

#include "../../core/bridge_protocol.h"
#include "file_serving.h"

namespace vessa::gtk {

namespace {

// Nothing here releases `expiry` by itself: whoever takes an entry out of the map must also drop
// the source reference.
struct WaitingAnswer {
    SharedBytes bytes;
    GSource* expiry = nullptr; // our reference; attached to the server's context
};

} // namespace

// Stays at one heap address from start() to the destructor, because the request handler and the
// pending timers hold raw pointers to it.
struct LoopbackServer::State {
    PathScope scope;
    std::string origin;
    std::string secret;
    std::string invoke_key;
    std::chrono::milliseconds answer_lifetime{};
    std::string host; // "127.0.0.1:{port}", the only Host an answer is served to
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    SoupServer* server = nullptr;

    // VESSA_LOOPBACK_LOG set: every file or answer served is written to standard error, with its
    // range and size but never its path or address, so that what a page reads can be checked.
    bool log_requests = false;

    mutable std::mutex answers_mutex;
    // Keyed by the answer's secret. std::less<> lets a string_view from the request path be looked
    // up without building a string.
    std::map<std::string, WaitingAnswer, std::less<>> answers;

    // Finds and removes under one lock, so a second caller with the same secret gets nullopt. The
    // caller becomes the owner of the bytes and of the expiry reference.
    std::optional<WaitingAnswer> take_answer(std::string_view answer_secret) {
        std::lock_guard lock(answers_mutex);
        auto it = answers.find(answer_secret);
        if (it == answers.end())
            return std::nullopt;
        auto answer = std::move(it->second);
        answers.erase(it);
        return answer;
    }
};

namespace {

// Gives 16 random bytes as 32 hex digits, or an empty string when the system gives no randomness;
// callers must check for that.
std::string fresh_secret() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may fill less than was asked, so the loop continues behind the bytes it
        // already has.
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0)
            return {};
        got += static_cast<std::size_t>(n);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        // High half first: the byte 167 (0xa7) gives 167 >> 4 = 10, "a", then 167 & 15 = 7, "7".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

constexpr std::string_view answer_prefix = "answer/";

// Replaces rather than appends, so a name that is already set does not appear twice.
// Content-Length is left out because the handlers set it from the body they really send.
void append_headers(SoupMessageHeaders* headers, const std::vector<std::pair<std::string, std::string>>& list) {
    for (const auto& [name, value] : list) {
        if (g_ascii_strcasecmp(name.c_str(), "Content-Length") != 0)
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
    }
}

// Destroying the source detaches it from the context, so it cannot fire later, and frees its
// callback data; the unref then gives up the map's reference. For a timer that has not fired.
void release_expiry(GSource* expiry) {
    if (expiry) {
        g_source_destroy(expiry);
        g_source_unref(expiry);
    }
}

// One raw answer of the bridge. A preflight is answered without giving anything away; the answer
// itself only to a request on this address (not a rebound host name) from the app origin with
// the invoke key, and only once. Refused requests leave the answer waiting for its page.
void handle_answer(LoopbackServer::State& state, SoupServerMessage* message, const char* method,
                   std::string_view answer_secret) {
    SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
    soup_message_headers_replace(response, "Cache-Control", "no-store");
    // libsoup interns method names, so comparing pointers is enough here. The preflight comes
    // before the key check because a browser sends it without the key's value.
    if (method == SOUP_METHOD_OPTIONS) {
        soup_message_headers_replace(response, "Access-Control-Allow-Methods", "GET");
        soup_message_headers_replace(response, "Access-Control-Allow-Headers", bridge::key_header.data());
        soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
        return;
    }
    if (method != SOUP_METHOD_GET) {
        soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
        return;
    }
    SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
    auto text = [&](const char* name) {
        const char* value = soup_message_headers_get_one(request, name);
        return std::string_view(value ? value : "");
    };
    // A missing header reads as an empty string, so a request without Host fails the comparison
    // below.
    const auto origin = text("Origin");
    if (text("Host") != state.host || !bridge::is_app_origin_url(origin) ||
        !bridge::constant_time_equal(text(bridge::key_header.data()), state.invoke_key)) {
        soup_server_message_set_status(message, SOUP_STATUS_FORBIDDEN, nullptr);
        return;
    }
    // From here the answer is out of the map, even if the transfer breaks off: a repeated fetch
    // gets 404.
    auto answer = state.take_answer(answer_secret);
    if (!answer) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    release_expiry(answer->expiry);
    soup_message_headers_replace(response, "Content-Type", "application/octet-stream");
    soup_message_headers_set_content_length(response, static_cast<goffset>(answer->bytes.size()));
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    // The body points into the answer's own buffer, which lives until libsoup has sent it.
    const std::size_t size = answer->bytes.size();
    // The handle moves to the heap because libsoup sends the body after this function has
    // returned. The free function deletes it when the last GBytes reference goes.
    auto* owner = new SharedBytes(std::move(answer->bytes));
    GBytes* body = g_bytes_new_with_free_func(
        owner->data(), owner->size(), [](gpointer p) { delete static_cast<SharedBytes*>(p); }, owner);
    soup_message_body_append_bytes(soup_server_message_get_response_body(message), body);
    g_bytes_unref(body);
    if (state.log_requests)
        std::fprintf(stderr, "[vessa] loopback: GET answer: 200, %zu bytes\n", size);
}

// Runs on the server's thread for each request, with the State as `data`. The secret is checked
// before the method or the rest of the path is looked at.
void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto& state = *static_cast<LoopbackServer::State*>(data);
    SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
    // Set before any check, so that refusals carry these headers too.
    append_headers(response, cors_headers(state.origin));
    const char* method = soup_server_message_get_method(message);
    // The path is "/{secret}/{base64url of the absolute path}" or "/{secret}/answer/{answer secret}".
    // libsoup decodes percent escapes itself, so the file's path travels in a form that no
    // decoding step can change (and a token, which begins with the encoded '/', is never "answer").
    std::string_view full = path ? path : "";
    if (full.starts_with('/'))
        full.remove_prefix(1);
    // For "/S/answer/K" the slash is dropped, "S" is compared with the secret, `rest` is
    // "answer/K" and handle_answer() receives "K".
    auto slash = full.find('/');
    if (slash == std::string_view::npos || !bridge::constant_time_equal(full.substr(0, slash), state.secret)) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    auto rest = full.substr(slash + 1);
    // Must come before the token is decoded. An absolute path starts with the byte 0x2F, whose top
    // six bits are 11, so its token starts with "L".
    if (rest.starts_with(answer_prefix))
        return handle_answer(state, message, method, rest.substr(answer_prefix.size()));
    if (method == SOUP_METHOD_OPTIONS) {
        soup_message_headers_replace(response, "Access-Control-Allow-Methods", "GET, HEAD");
        soup_message_headers_replace(response, "Access-Control-Allow-Headers", "Range");
        soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
        return;
    }
    if (method != SOUP_METHOD_GET && method != SOUP_METHOD_HEAD) {
        soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
        return;
    }
    // A malformed token becomes an error below and ends in the same 403 as a refused file, so the
    // page cannot tell them apart.
    auto file_path = decode_path_token(rest);
    SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
    const char* range = soup_message_headers_get_one(request, "Range");
    auto served = file_path ? serve_scoped_file(state.scope, *file_path, range ? range : "", state.origin)
                            : Result<ServedFile>(make_error("malformed file token"));
    if (!served) {
        soup_server_message_set_status(message, SOUP_STATUS_FORBIDDEN, nullptr);
        return;
    }
    append_headers(response, served->answer.headers);
    soup_server_message_set_status(message, served->answer.status, nullptr);
    // Set for HEAD as well, which then announces the body's size without sending the body.
    soup_message_headers_set_content_length(response, static_cast<goffset>(g_bytes_get_size(served->body)));
    if (state.log_requests)
        std::fprintf(stderr, "[vessa] loopback: %s file, range %s: %d, %zu bytes\n", method, range ? range : "none",
                     served->answer.status, method == SOUP_METHOD_GET ? g_bytes_get_size(served->body) : 0);
    if (method == SOUP_METHOD_GET && g_bytes_get_size(served->body) > 0)
        soup_message_body_append_bytes(soup_server_message_get_response_body(message), served->body);
    // The message holds its own reference to what was appended, so ours is dropped for GET and
    // HEAD alike.
    g_bytes_unref(served->body);
}

} // namespace

// "/a" is "L2E=" in base64 and leaves as "L2E". A "/" in the token would read as a path separator,
// hence the replaced characters.
std::string encode_path_token(std::string_view path) {
    gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(path.data()), path.size());
    std::string token(base64);
    g_free(base64);
    for (auto& c : token) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!token.empty() && token.back() == '=')
        token.pop_back();
    return token;
}

// Reverses encode_path_token(). Any character outside the URL alphabet is refused, "=" included,
// so a padded token does not pass.
std::optional<std::string> decode_path_token(std::string_view token) {
    std::string base64;
    for (char c : token) {
        if (c == '-')
            base64.push_back('+');
        else if (c == '_')
            base64.push_back('/');
        else if (g_ascii_isalnum(c))
            base64.push_back(c);
        else
            return std::nullopt;
    }
    // Restores the padding that the encoder cut: "L2E" has three characters and gets one "=".
    while (base64.size() % 4 != 0)
        base64.push_back('=');
    gsize length = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &length);
    std::string path(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    // Only absolute paths pass: "YQ" decodes to "a" and is refused, as is an empty token.
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    return path;
}

// Returns once the socket listens or has failed to, so a returned server already has its final
// base URL.
Result<std::unique_ptr<LoopbackServer>> LoopbackServer::start(const PathScope& scope, std::string allowed_origin,
                                                              std::string invoke_key,
                                                              std::chrono::milliseconds answer_lifetime) {
    auto state = std::make_unique<State>();
    state->scope = scope;
    state->origin = std::move(allowed_origin);
    state->invoke_key = std::move(invoke_key);
    state->answer_lifetime = answer_lifetime;
    const char* log = std::getenv("VESSA_LOOPBACK_LOG");
    // A variable that is set but empty leaves the log off.
    state->log_requests = log && *log;
    state->secret = fresh_secret();
    if (state->secret.empty())
        return make_error("the system's entropy source failed");
    // Made after the secret, so the early return above has no loop or context to release. From
    // here the destructor releases both.
    state->context = g_main_context_new();
    state->loop = g_main_loop_new(state->context, FALSE);

    std::unique_ptr<LoopbackServer> server(new LoopbackServer());
    std::promise<Result<int>> listening;
    auto* raw = state.get();
    server->m_thread = std::thread([raw, &listening] {
        // Must precede the server's creation and listening: libsoup attaches its sources to the
        // thread's default context, which makes the handlers run here.
        g_main_context_push_thread_default(raw->context);
        raw->server = soup_server_new("server-header", "", nullptr);
        soup_server_add_handler(raw->server, nullptr, handle, raw, nullptr);
        GError* error = nullptr;
        // Port 0 lets the system choose; the real port is read back from the server's URI.
        if (!soup_server_listen_local(raw->server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
            listening.set_value(make_error(std::string("loopback endpoint failed: ") + error->message));
            g_clear_error(&error);
        } else {
            GSList* uris = soup_server_get_uris(raw->server);
            int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : 0;
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
            raw->host = "127.0.0.1:" + std::to_string(port);
            listening.set_value(port);
            g_main_loop_run(raw->loop);
        }
        g_object_unref(raw->server);
        raw->server = nullptr;
        g_main_context_pop_thread_default(raw->context);
    });
    auto port = listening.get_future().get();
    // Moving the pointer leaves the State where the thread's `raw` points. It happens before the
    // port check so that the destructor releases the loop and context after a failure too.
    server->m_state = std::move(state);
    if (!port) {
        server->m_thread.join();
        return port.release_error();
    }
    server->m_base_url = "http://127.0.0.1:" + std::to_string(*port) + "/" + server->m_state->secret + "/";
    return server;
}

// Registers the answer first and starts its timer second; the returned address is the only way to
// fetch it.
std::string LoopbackServer::offer_answer(const SharedBytes& bytes) {
    auto answer_secret = fresh_secret();
    if (answer_secret.empty())
        return {};
    struct Expiry {
        State* state;
        std::string secret;
    };
    // Not attached yet: the one reference made here belongs to the map entry.
    GSource* expiry = g_timeout_source_new(static_cast<guint>(m_state->answer_lifetime.count()));
    g_source_set_callback(
        expiry,
        [](gpointer data) -> gboolean {
            auto& [state, secret] = *static_cast<Expiry*>(data);
            // The page never came for it (it navigated away, or its fetch failed): the bytes go.
            if (auto abandoned = state->take_answer(secret))
                g_source_unref(abandoned->expiry);
            // Removing the source here also frees the Expiry. The callback therefore only unrefs,
            // and only if no fetch took the entry and released it before.
            return G_SOURCE_REMOVE;
        },
        new Expiry{m_state.get(), answer_secret}, [](gpointer data) { delete static_cast<Expiry*>(data); });
    {
        std::lock_guard lock(m_state->answers_mutex);
        m_state->answers.emplace(answer_secret, WaitingAnswer{bytes, expiry});
    }
    // Attached after the insert, so that even a very short timer finds its entry. GLib allows this
    // from another thread and wakes the server's loop for it.
    g_source_attach(expiry, m_state->context);
    return m_base_url + std::string(answer_prefix) + answer_secret;
}

// A snapshot: a fetch or a timer on the server's thread can lower the count right after the lock
// is released.
std::size_t LoopbackServer::waiting_answers() const {
    std::lock_guard lock(m_state->answers_mutex);
    return m_state->answers.size();
}

LoopbackServer::~LoopbackServer() {
    if (m_state) {
        g_main_loop_quit(m_state->loop);
        if (m_thread.joinable())
            m_thread.join();
        // With the thread joined, no handler or timer can touch the map, so the lock is not taken.
        // Destroying the sources also frees their callback data, which points to this State.
        for (auto& [secret, answer] : m_state->answers)
            release_expiry(answer.expiry);
        m_state->answers.clear();
        g_main_loop_unref(m_state->loop);
        g_main_context_unref(m_state->context);
    } else if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace vessa::gtk
