#include "proxy_choice.h"

#include <cstdlib>

#include <gio/gio.h>

namespace vessa::httpfac {

namespace {

// The variables by which libcurl picks a proxy. "HTTP_PROXY" is left out because libcurl ignores
// it (a CGI program gets it from a request header); "no_proxy" names no proxy, and libcurl still
// applies it to the desktop's proxy.
constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};

// The schemes of proxies that libcurl can use. GLib's "socks" means any SOCKS version; libcurl
// needs one, and version 5 is what such proxies speak today.
std::optional<std::string> curl_proxy_url(const std::string& uri) {
    const auto colon = uri.find("://");
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string scheme = uri.substr(0, colon);
    if (scheme == "socks")
        return "socks5" + uri.substr(colon);
    for (const char* known : {"http", "https", "socks4", "socks4a", "socks5", "socks5h"})
        if (scheme == known)
            return uri;
    return std::nullopt;
}

} // namespace

ProxyChoice choose_proxy(const std::string& url, const EnvironmentReader& environment, const ProxyResolver& resolver) {
    for (const char* name : kProxyVariables) {
        auto value = environment(name);
        if (value && !value->empty())
            return {ProxyChoice::Kind::Environment, {}};
    }
    // The first entry that can be used wins, as GLib's own connections do it.
    for (const auto& uri : resolver(url)) {
        if (uri == "direct://")
            return {ProxyChoice::Kind::Direct, {}};
        if (auto proxy = curl_proxy_url(uri))
            return {ProxyChoice::Kind::Proxy, *proxy};
    }
    return {ProxyChoice::Kind::Direct, {}};
}

ProxyChoice system_proxy(const std::string& url) {
    auto environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto desktop = [](const std::string& target) {
        std::vector<std::string> uris;
        GError* error = nullptr;
        gchar** answer = g_proxy_resolver_lookup(g_proxy_resolver_get_default(), target.c_str(), nullptr, &error);
        if (error) {
            // A resolver that cannot answer leaves the connection direct.
            g_error_free(error);
            return uris;
        }
        for (gchar** it = answer; it && *it; ++it)
            uris.emplace_back(*it);
        g_strfreev(answer);
        return uris;
    };
    return choose_proxy(url, environment, desktop);
}

} // namespace vessa::httpfac
