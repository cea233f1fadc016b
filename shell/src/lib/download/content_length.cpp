/*
 * Parses a Content-Length value strictly: the whole text has to be one number, and whatever does
 * not fit that counts as no length rather than as zero.
 */
#include "content_length.h"

#include <charconv>

namespace quillmere {

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
    std::string_view digits = value;
    // Drops a single sign: "+5" gives 5, but "++5" fails the digit test below.
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    // from_chars takes no sign, so "+-5" and "-5" fail here as they should.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    std::uint64_t length = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    // "12a" stops from_chars early, so end falls short; 18446744073709551616, one past the 64-bit
    // maximum, sets the error.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return length;
}

std::optional<std::uint64_t> parse_content_length(const std::optional<std::string>& value) {
    return value ? parse_content_length(std::string_view(*value)) : std::nullopt;
}

} // namespace quillmere
