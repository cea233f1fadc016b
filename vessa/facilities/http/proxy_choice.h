#pragma once

// Which proxy a transfer uses. The proxy variables of the environment come first (libcurl reads
// them itself); when none is set, the desktop's proxy settings decide, as GLib's proxy resolver
// reports them for the URL.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vessa::httpfac {

struct ProxyChoice {
    enum class Kind {
        Environment, // a proxy variable is set: libcurl follows the environment
        Direct,      // no proxy
        Proxy,       // the proxy at `url`
    };
    Kind kind = Kind::Direct;
    std::string url;

    bool operator==(const ProxyChoice&) const = default;
};

// The value of an environment variable, or nothing when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
// The resolver's answer for a URL: proxy URIs in the order to try, "direct://" for none.
using ProxyResolver = std::function<std::vector<std::string>(const std::string& url)>;

ProxyChoice choose_proxy(const std::string& url, const EnvironmentReader& environment, const ProxyResolver& resolver);

// The same with the process's environment and GLib's default resolver (which reads the desktop's
// settings where a desktop provides them). May block while the resolver works.
ProxyChoice system_proxy(const std::string& url);

} // namespace vessa::httpfac
