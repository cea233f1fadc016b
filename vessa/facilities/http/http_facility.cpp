// The HTTP client facility: the page's fetch through libcurl, limited to http(s) URLs that the
// command's scope admits, through the proxy of the environment's variables or else of the
// desktop's settings, with a cookie file in the app's cache folder. A request is a resource of the launch's table, so
// its id is unique among every facility's resources and "plugin:resources|close" frees it like a cancel: "fetch"
// describes it, "fetch_send" starts it and answers the head, "fetch_read_body" pulls the body chunk by chunk, and
// either cancel frees it at once.

#include <algorithm>
#include <cctype>
#include <memory>

#include <curl/curl.h>

#include <vessa/facilities.h>
#include <vessa/scope.h>

#include "bytes_arg.h"
#include "curl_global.h"
#include "transfer.h"

namespace vessa::facilities {

namespace {

using httpfac::Transfer;

bool is_http_url(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

Result<httpfac::RequestSpec> request_spec(Invoke& call) {
    auto config = call.args().find("clientConfig");
    if (config == call.args().end() || !config->is_object())
        return invalid_args_error(call.command(), "clientConfig", "expected the request as an object");
    httpfac::RequestSpec spec;
    spec.url = config->value("url", "");
    spec.method = config->value("method", "GET");
    std::transform(spec.method.begin(), spec.method.end(), spec.method.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (spec.method.empty() || spec.method.find_first_of(" \r\n\t") != std::string::npos)
        return make_error("invalid request method");
    if (auto headers = config->find("headers"); headers != config->end() && headers->is_array()) {
        for (const auto& pair : *headers) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return make_error("headers must be a list of name and value pairs");
            auto name = pair[0].get<std::string>();
            auto value = pair[1].get<std::string>();
            // A line break would let a header value smuggle further headers into the request.
            if (name.empty() || (name + value).find_first_of("\r\n") != std::string::npos ||
                name.find(':') != std::string::npos)
                return make_error("invalid header " + name);
            spec.headers.emplace_back(std::move(name), std::move(value));
        }
    }
    // The body: the call's raw body (the page's usual form), or the older "data" argument.
    auto data = config->find("data");
    spec.body = VESSA_TRY(call_bytes(call, data == config->end() ? Json(nullptr) : *data));
    return spec;
}

// A request of the page in the resource table. Freeing it ends the transfer; the wait for the
// transfer's thread happens on a task, so that closing never holds up the caller's thread.
struct HttpRequest final : Resource {
    explicit HttpRequest(std::shared_ptr<Transfer> t) : transfer(std::move(t)) {}
    ~HttpRequest() override {
        transfer->cancel();
        spawn_task([transfer = std::move(transfer)] {});
    }
    std::shared_ptr<Transfer> transfer;
};

Json head_json(const httpfac::ResponseHead& head, std::uint32_t rid) {
    Json headers = Json::array();
    for (const auto& [name, value] : head.headers)
        headers.push_back(Json::array({name, value}));
    return {{"status", head.status},
            {"statusText", head.status_text},
            {"headers", headers},
            {"url", head.url},
            {"rid", rid}};
}

class HttpFacility final : public Facility {
public:
    HttpFacility() { (void)curl_ready(); }

    std::string_view name() const override { return "http"; }

    Result<void> initialise(AppHandle& app) override {
        m_cookies = std::make_shared<httpfac::CookieStore>(app.paths().app_cache / "cookies.txt");
        return {};
    }

    void invoke(AppHandle& app, std::string_view command, Invoke call, const AllowedCommand& allowed) override {
        if (!m_cookies)
            (void)initialise(app);
        if (command == "fetch")
            return create(app, std::move(call), allowed);
        auto rid = call.args().find("rid");
        if (rid == call.args().end() || !rid->is_number_unsigned() || rid->get<std::uint64_t>() > UINT32_MAX)
            return call.reject(invalid_args_error(call.command(), "rid", "expected a resource id").message);
        const auto id = rid->get<ResourceId>();
        if (command == "fetch_send")
            return send(app, id, std::move(call));
        if (command == "fetch_read_body")
            return read_body(app, id, std::move(call));
        if (command == "fetch_cancel" || command == "fetch_cancel_body") {
            // Only a request of this facility: another facility's resource under the id stays open.
            if (find(app, id))
                app.resources().close(id);
            return call.resolve(nullptr);
        }
        call.reject(not_found(call.command()));
    }

private:
    void create(AppHandle& app, Invoke call, const AllowedCommand& allowed) {
        auto spec = request_spec(call);
        if (!spec)
            return call.reject(spec.error().message);
        // The URL itself stays out of the refusal: it may carry tokens.
        if (!is_http_url(spec->url) || !url_allowed(allowed, spec->url))
            return call.reject("url not allowed on the configured scope: only http and https URLs are");
        auto id = app.resources().add(
            std::make_shared<HttpRequest>(std::make_shared<Transfer>(spec.release_value(), m_cookies)));
        if (!id)
            return call.reject(id.error().message);
        call.resolve(*id);
    }

    void send(AppHandle& app, ResourceId id, Invoke call) {
        auto transfer = find(app, id);
        if (!transfer)
            return call.reject("request " + std::to_string(id) + " is unknown or was cancelled");
        auto shared = std::make_shared<Invoke>(std::move(call));
        auto started = transfer->start([shared, id](Result<httpfac::ResponseHead> head) {
            if (!head)
                return shared->reject(head.error().message);
            shared->resolve(head_json(*head, id));
        });
        if (!started)
            shared->reject("request " + std::to_string(id) + " was sent already");
    }

    void read_body(AppHandle& app, ResourceId id, Invoke call) {
        auto transfer = find(app, id);
        if (!transfer)
            return call.reject("response body " + std::to_string(id) + " is unknown or was cancelled");
        spawn_task([app = &app, id, transfer, call = std::make_shared<Invoke>(std::move(call))] {
            auto chunk = transfer->next_chunk();
            // At the end or on a failure, the request's resources go now.
            if (!chunk || chunk->empty())
                app->resources().close(id);
            if (!chunk)
                return call->reject(chunk.error().message);
            call->resolve_bytes(chunk.release_value());
        });
    }

    static std::shared_ptr<Transfer> find(AppHandle& app, ResourceId id) {
        auto request = app.resources().get_as<HttpRequest>(id);
        return request ? request->transfer : nullptr;
    }

    // Shared with the transfers, which may outlive the facility in the resource table.
    std::shared_ptr<httpfac::CookieStore> m_cookies;
};

} // namespace

std::unique_ptr<Facility> http() { return std::make_unique<HttpFacility>(); }

} // namespace vessa::facilities
