#pragma once

// Semantic versions and their precedence: "6.1.9" < "6.1.14" < "6.10.0", a pre-release below its
// release, build metadata ignored. Numbers compare as numbers, never as text.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vessa::updater {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release; // dot-separated identifiers, empty for a release
    std::string build;                    // after '+', kept for display only

    // The version as it was written (without a leading "v", which is never accepted).
    std::string text() const;

    // Nothing for a text that is not a semantic version (leading zeros, missing parts, blanks).
    static std::optional<Version> parse(std::string_view text);
};

// Precedence only: versions that differ in build metadata alone are equivalent.
std::strong_ordering compare(const Version& a, const Version& b);
inline bool operator<(const Version& a, const Version& b) { return std::is_lt(compare(a, b)); }
inline bool operator>(const Version& a, const Version& b) { return std::is_gt(compare(a, b)); }

} // namespace vessa::updater
