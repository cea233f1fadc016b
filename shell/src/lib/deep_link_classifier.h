#pragma once

// What kind of launch URL a text is. Every test here works on the text byte for byte; parsing and
// normalising, where wanted, happen before (see url_normaliser.h).

#include <string>
#include <string_view>
#include <vector>

#include <vessa/json.h>

namespace quillmere {

// The web-app hosts whose https links may open a book. They come from the deep-link facility's
// configuration (its app links), lower case.
struct DeepLinkHosts {
    std::vector<std::string> web_app_hosts;
};

// The hosts named by the "mobile" app links of the "deep-link" facility configuration. Entries
// without a text host are skipped; the host is lower-cased so that the comparison stays exact.
DeepLinkHosts deep_link_hosts_from_config(const vessa::Json& deep_link_config);

// A link that opens a book: one of the program's schemes followed by an empty authority and a path
// under "/read/", or an https link to a web-app host under "/read/" or "/native/read/".
bool is_reader_deep_link(std::string_view text, const DeepLinkHosts& hosts);

// The end of a sign-in or sign-out in the system browser, redirected to one of the OAuth schemes.
bool is_oauth_callback(std::string_view text);

// Any link on one of the program's own schemes (a reader link is one as well).
bool is_app_link(std::string_view text);

} // namespace quillmere
