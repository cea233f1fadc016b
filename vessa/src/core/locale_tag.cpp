/*
 * Cuts a locale name at its first "." or "@", so "C.UTF-8" also becomes "en-US", and turns
 * underscores into hyphens.
 */
#include "locale_tag.h"

namespace vessa {

std::string language_tag_from_locale(std::string_view locale) {
    auto end = locale.find_first_of(".@");
    auto base = locale.substr(0, end);
    if (base.empty() || base == "C" || base == "POSIX")
        return "en-US";
    std::string tag(base);
    for (auto& c : tag) {
        if (c == '_')
            c = '-';
    }
    return tag;
}

} // namespace vessa
