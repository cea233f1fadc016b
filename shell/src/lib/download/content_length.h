#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The length a response announces: an unsigned 64-bit decimal with an optional leading '+'.
// A missing or empty value, a sign of '-', any character other than a digit, or a number beyond
// 64 bits leaves the length unknown.
std::optional<std::uint64_t> parse_content_length(std::string_view value);
std::optional<std::uint64_t> parse_content_length(const std::optional<std::string>& value);

} // namespace quillmere
