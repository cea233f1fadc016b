#include "schemes.h"

#include <libsoup/soup.h>

#include <charconv>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <vessa/asset_store.h>
#include <vessa/scope.h>

#include "../../core/bridge_protocol.h"
#include "file_serving.h"
#include "gtk_app.h"
#include "web_window.h"

namespace vessa::gtk {

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Finishes a request with a status, headers and a body. Content-Type and Content-Length also go
// into the header map: without them there, Response.headers on the page does not show them.
void finish(WebKitURISchemeRequest* request, int status, std::string_view content_type, GBytes* body,
            const Headers& extra = {}) {
    gsize length = body ? g_bytes_get_size(body) : 0;
    GInputStream* stream = body ? g_memory_input_stream_new_from_bytes(body) : g_memory_input_stream_new();
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    bool has_type = false;
    for (const auto& [name, value] : extra) {
        has_type = has_type || g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0;
        if (g_ascii_strcasecmp(name.c_str(), "Content-Length") != 0)
            soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    if (!content_type.empty()) {
        std::string type(content_type);
        webkit_uri_scheme_response_set_content_type(response, type.c_str());
        if (!has_type)
            soup_message_headers_append(headers, "Content-Type", type.c_str());
    }
    soup_message_headers_append(headers, "Content-Length", std::to_string(length).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void finish_text(WebKitURISchemeRequest* request, int status, std::string_view text, const Headers& extra = {}) {
    GBytes* body = g_bytes_new(text.data(), text.size());
    finish(request, status, "text/plain; charset=utf-8", body, extra);
    g_bytes_unref(body);
}

// A GBytes over shared bytes, without a copy: the handle it holds keeps them alive.
GBytes* shared_gbytes(SharedBytes bytes) {
    auto* owner = new SharedBytes(std::move(bytes));
    return g_bytes_new_with_free_func(
        owner->data(), owner->size(), [](gpointer p) { delete static_cast<SharedBytes*>(p); }, owner);
}

std::optional<std::string> header(SoupMessageHeaders* headers, const char* name) {
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    if (!value)
        return std::nullopt;
    return std::string(value);
}

// Why a request body was not taken.
enum class BodyProblem { None, TooLarge, Unreadable };

struct Body {
    std::vector<std::uint8_t> bytes;
    BodyProblem problem = BodyProblem::None;
    std::string error;
};

// The length the request announces for its body: its Content-Length, or else the bridge's own
// length header (WebKit gives a scheme's request no Content-Length). 0 when neither says.
std::uint64_t announced_length(SoupMessageHeaders* headers) {
    if (goffset length = headers ? soup_message_headers_get_content_length(headers) : 0; length > 0)
        return static_cast<std::uint64_t>(length);
    auto text = header(headers, bridge::body_length_header.data());
    std::uint64_t length = 0;
    if (!text || text->empty() ||
        std::from_chars(text->data(), text->data() + text->size(), length).ptr != text->data() + text->size())
        return 0;
    return length;
}

// The whole request body, up to `limit` bytes. A body that announces or turns out to be longer is
// refused without being buffered further, and a read that fails part-way is an error, never a
// shorter body: an upload or a file's contents must arrive whole or not at all. A body of the
// announced length is read into one buffer of that size, never into a copy grown along the way.
Body read_body(WebKitURISchemeRequest* request, SoupMessageHeaders* headers, std::uint64_t limit) {
    Body body;
    const std::uint64_t announced = announced_length(headers);
    if (announced > limit) {
        body.problem = BodyProblem::TooLarge;
        return body;
    }
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream)
        return body;
    if (announced > 0)
        body.bytes.reserve(static_cast<std::size_t>(announced));
    std::vector<std::uint8_t> buffer(256 * 1024);
    GError* error = nullptr;
    for (;;) {
        gssize n = g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, &error);
        if (n <= 0)
            break;
        if (body.bytes.size() + static_cast<std::size_t>(n) > limit) {
            body.problem = BodyProblem::TooLarge;
            break;
        }
        body.bytes.insert(body.bytes.end(), buffer.begin(), buffer.begin() + n);
    }
    g_object_unref(stream);
    if (body.problem == BodyProblem::TooLarge) {
        g_clear_error(&error);
        body.bytes = {};
        return body;
    }
    if (error) {
        body.problem = BodyProblem::Unreadable;
        body.error = std::string("the call's body could not be read: ") + error->message;
        g_error_free(error);
    }
    return body;
}

// Finishes a kept request on the main thread, whichever thread answers the call. The request is
// referenced and released only on the main thread.
class SchemeResponder final : public InvokeResponder {
public:
    SchemeResponder(GtkApp& app, WebKitURISchemeRequest* request)
        : m_app(app), m_request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
    ~SchemeResponder() override {
        if (auto* request = std::exchange(m_request, nullptr))
            m_app.run_on_main([request] { g_object_unref(request); });
    }

    void respond(InvokeAnswer answer) override {
        auto* request = std::exchange(m_request, nullptr);
        if (!request)
            return;
        Headers extra;
        LoopbackServer* loopback = m_app.loopback();
        if (answer.kind == InvokeAnswer::Kind::Bytes && answer.bytes.size() >= bridge::answer_by_address_min_bytes &&
            loopback) {
            // Without an address (no secret could be made) the bytes go on the scheme after all.
            if (auto url = loopback->offer_answer(answer.bytes); !url.empty()) {
                extra.emplace_back(bridge::answer_url_header, std::move(url));
                answer.bytes = {};
            }
        }
        auto http = std::make_shared<bridge::HttpAnswer>(bridge::encode_answer(std::move(answer)));
        m_app.run_on_main([request, http, extra = std::move(extra)] {
            GBytes* body = shared_gbytes(std::move(http->body));
            finish(request, http->status, http->content_type, body, extra);
            g_bytes_unref(body);
            g_object_unref(request);
        });
    }

private:
    GtkApp& m_app;
    WebKitURISchemeRequest* m_request;
};

void handle_invoke(GtkApp& app, WebKitURISchemeRequest* request) {
    // Everything that decides whether the caller may call at all is checked before a byte of the
    // body is read: only a page that this application shows, while its window shows the app's own
    // document, with the key and from the app origin.
    WebWindow* window = app.window_of_view(webkit_uri_scheme_request_get_web_view(request));
    if (!window) {
        finish_text(request, 403, "command call refused: not from a window of this application");
        return;
    }
    if (!window->shows_app_document()) {
        finish_text(request, 403, "command call refused: the window does not show the application's page");
        return;
    }
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    bridge::RawCall raw;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    raw.method = method ? method : "";
    raw.key = header(headers, bridge::key_header.data());
    raw.command = header(headers, bridge::command_header.data());
    raw.origin = header(headers, "Origin");
    raw.referer = header(headers, "Referer");
    raw.args = header(headers, bridge::args_header.data());
    if (auto head = bridge::check_call_head(raw, app.invoke_key()); !head) {
        finish_text(request, 403, head.error().message);
        return;
    }
    const std::uint64_t limit = app.context().max_call_body_bytes;
    auto body = read_body(request, headers, limit);
    if (body.problem == BodyProblem::TooLarge) {
        finish_text(request, 413, bridge::body_too_large_text(limit));
        return;
    }
    if (body.problem == BodyProblem::Unreadable) {
        finish_text(request, 400, body.error);
        return;
    }
    raw.body = std::move(body.bytes);
    auto call = bridge::parse_call(std::move(raw), app.invoke_key());
    if (!call) {
        finish_text(request, 403, call.error().message);
        return;
    }
    auto responder = std::make_shared<SchemeResponder>(app, request);
    app.route(Invoke(std::move(call->command), std::move(call->args), window->label(), std::move(responder),
                     std::move(call->raw_body)));
}

void handle_app_scheme(WebKitURISchemeRequest* request, gpointer data) {
    auto& app = *static_cast<GtkApp*>(data);
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    std::string_view path = raw_path ? raw_path : "";
    if (path == bridge::invoke_path) {
        handle_invoke(app, request);
        return;
    }
    const AssetStore* assets = app.context().assets;
    auto decoded = percent_decode(path);
    auto key = assets && decoded ? assets->resolve(*decoded) : std::nullopt;
    auto bytes = key ? assets->get(*key) : std::nullopt;
    if (!bytes) {
        finish_text(request, 404, "not found");
        return;
    }
    auto* data_copy = new std::vector<std::uint8_t>(std::move(*bytes));
    GBytes* body = g_bytes_new_with_free_func(
        data_copy->data(), data_copy->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
        data_copy);
    finish(request, 200, content_type_for_path(*key), body);
    g_bytes_unref(body);
}

void handle_asset_scheme(WebKitURISchemeRequest* request, gpointer data) {
    auto& app = *static_cast<GtkApp*>(data);
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    auto cors = cors_headers(bridge::app_origin);
    if (method && g_str_equal(method, "OPTIONS")) {
        cors.emplace_back("Access-Control-Allow-Methods", "GET, HEAD");
        cors.emplace_back("Access-Control-Allow-Headers", "Range");
        finish(request, 204, {}, nullptr, cors);
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto file = asset_url_path(path ? path : "");
    auto served =
        file ? serve_scoped_file(app.asset_scope(), *file, header(headers, "Range").value_or(""), bridge::app_origin)
             : Result<ServedFile>(file.release_error());
    if (!served) {
        // No body: a refused or missing file looks the same to the page.
        finish(request, 403, {}, nullptr, cors);
        return;
    }
    finish(request, served->answer.status, {}, served->body, served->answer.headers);
    g_bytes_unref(served->body);
}

} // namespace

void register_schemes(GtkApp& app, WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, "vessa", handle_app_scheme, &app, nullptr);
    webkit_web_context_register_uri_scheme(context, "asset", handle_asset_scheme, &app, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (const char* scheme : {"vessa", "asset"}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
}

} // namespace vessa::gtk
