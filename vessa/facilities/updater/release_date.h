#pragma once

// A release's time as the manifest gives it (RFC 3339) and as the update commands write it:
// "2025-03-05 8:07:09.0 +00:00:00" — hours without a leading zero, the fraction with at least one
// digit and no trailing zeros, and the offset the manifest gave, with seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vessa::updater {

struct ReleaseDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::uint32_t nanosecond = 0;
    int offset_minutes = 0; // east of UTC

    // Nothing for a text that is not an RFC 3339 date-time or names an impossible time.
    static std::optional<ReleaseDate> parse_rfc3339(std::string_view text);
    std::string display() const;
};

} // namespace vessa::updater
