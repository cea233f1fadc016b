#pragma once

#include <string>
#include <string_view>

namespace vessa {

// The web view's preferred language from a POSIX locale such as "de_DE.UTF-8@euro": "de-DE".
// An unset, "C" or "POSIX" locale gives "en-US", so pages never read the meaningless "C".
std::string language_tag_from_locale(std::string_view locale);

} // namespace vessa
