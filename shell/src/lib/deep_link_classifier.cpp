/*
 * Sorts launch URLs by comparing their text. The links on the program's own schemes and the OAuth
 * callbacks are told by fixed prefix tables alone, while an https reader link is also checked
 * against a host list that the caller builds with deep_link_hosts_from_config and passes in.
 * Nothing is remembered between calls. That host list must be lower case, because the link's host
 * is lower-cased before an exact comparison.
 */
#include "deep_link_classifier.h"

#include <array>

namespace quillmere {

namespace {

// The schemes of the program and of its edition, each with its test-environment twin. They are
// tested as text prefixes, case-sensitively, because that is how the system hands them over.
constexpr std::array<std::string_view, 4> APP_SCHEME_PREFIXES = {"quillmere://", "tezra://", "quillmere-test://",
                                                                 "tezra-test://"};

constexpr std::array<std::string_view, 2> OAUTH_PREFIXES = {"com.quillmere.nativeapp://", "com.tezra.ebooks://"};

template <std::size_t N>
bool starts_with_any(std::string_view text, const std::array<std::string_view, N>& prefixes) {
    for (auto prefix : prefixes)
        if (text.starts_with(prefix))
            return true;
    return false;
}

// Changes A to Z alone and leaves other bytes as they are, so the result does not depend on the
// locale.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

DeepLinkHosts deep_link_hosts_from_config(const vessa::Json& deep_link_config) {
    DeepLinkHosts hosts;
    if (!deep_link_config.is_object())
        return hosts;
    // A missing or wrongly typed "mobile" gives an empty list: no https link then counts as a
    // reader link, while the program's own schemes still work.
    auto mobile = deep_link_config.find("mobile");
    if (mobile == deep_link_config.end() || !mobile->is_array())
        return hosts;
    for (const auto& entry : *mobile) {
        if (!entry.is_object())
            continue;
        auto host = entry.find("host");
        if (host != entry.end() && host->is_string() && !host->get_ref<const std::string&>().empty())
            hosts.web_app_hosts.push_back(ascii_lower(host->get_ref<const std::string&>()));
    }
    return hosts;
}

bool is_reader_deep_link(std::string_view text, const DeepLinkHosts& hosts) {
    std::size_t separator = text.find("://");
    if (separator == std::string_view::npos)
        return false;
    std::string_view scheme = text.substr(0, separator);
    std::string_view rest = text.substr(separator + 3);
    std::size_t authority_end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authority_end);
    std::string_view path;
    // When '?' or '#' ends the authority the path stays empty, so "/read/" inside a query or
    // fragment cannot pass for a path.
    if (authority_end != std::string_view::npos && rest[authority_end] == '/')
        path = rest.substr(authority_end);

    if (starts_with_any(text, APP_SCHEME_PREFIXES))
        return path.starts_with("/read/");
    if (scheme != "https" || authority.empty())
        return false;
    // Exact comparison: a port, user information or a trailing dot never names a web-app host.
    std::string host = ascii_lower(authority);
    bool listed = false;
    for (const auto& candidate : hosts.web_app_hosts)
        listed = listed || candidate == host;
    return listed && (path.starts_with("/read/") || path.starts_with("/native/read/"));
}

bool is_oauth_callback(std::string_view text) { return starts_with_any(text, OAUTH_PREFIXES); }

bool is_app_link(std::string_view text) { return starts_with_any(text, APP_SCHEME_PREFIXES); }

} // namespace quillmere
