/*
 * Reads an RFC 3339 date-time by character position and writes it in the form the update commands
 * use. Parsing checks the first nineteen characters, then an optional fraction, then the required
 * offset, and the text must end there. The local time and its offset are kept as given, never
 * converted to UTC, so `display` shows the same clock time and offset. `display` counts on the
 * ranges that parsing has enforced.
 */
#include "release_date.h"

#include <cstdio>
#include <cstdlib>

namespace vessa::updater {

namespace {

// Reads exactly `count` digits at `at`; nothing when any of them is not a digit.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    // A text that is too short gives nothing, so callers may ask for positions past its end.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, since it indexes the table.
int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

} // namespace

std::optional<ReleaseDate> ReleaseDate::parse_rfc3339(std::string_view text) {
    ReleaseDate date;
    auto year = digits(text, 0, 4);
    auto month = digits(text, 5, 2);
    auto day = digits(text, 8, 2);
    // From here on the text has at least 19 characters, so the separators at 10, 13 and 16 can be
    // read directly.
    if (!year || !month || !day || text.size() < 19 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    if (text[10] != 'T' && text[10] != 't' && text[10] != ' ')
        return std::nullopt;
    auto hour = digits(text, 11, 2);
    auto minute = digits(text, 14, 2);
    auto second = digits(text, 17, 2);
    if (!hour || !minute || !second || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    // The month is tested before `days_in_month` uses it. 2024-02-29 passes, 2023-02-29 does not.
    if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;
    date.year = *year;
    date.month = *month;
    date.day = *day;
    date.hour = *hour;
    date.minute = *minute;
    date.second = *second;

    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        std::size_t first = ++at;
        // The first digit counts hundreds of millions of nanoseconds: ".05" adds 0 and then 5 *
        // 10,000,000. After nine digits the scale is 0 and further digits add nothing.
        std::uint32_t scale = 100'000'000;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits beyond nanoseconds are dropped.
            date.nanosecond += static_cast<std::uint32_t>(text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == first)
            return std::nullopt;
    }
    if (at >= text.size())
        return std::nullopt;
    if (text[at] == 'Z' || text[at] == 'z') {
        ++at;
    } else if (text[at] == '+' || text[at] == '-') {
        auto offset_hours = digits(text, at + 1, 2);
        auto offset_minutes = digits(text, at + 4, 2);
        // The colon is read only after both digit pairs were found, which proves that the text
        // reaches that far.
        if (!offset_hours || !offset_minutes || text[at + 3] != ':' || *offset_hours > 23 || *offset_minutes > 59)
            return std::nullopt;
        int sign = text[at] == '-' ? -1 : 1;
        // "-03:30" gives -(3 * 60 + 30) = -210.
        date.offset_minutes = sign * (*offset_hours * 60 + *offset_minutes);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return date;
}

std::string ReleaseDate::display() const {
    std::string fraction = std::to_string(nanosecond);
    // Leading zeros are restored before trailing ones go: 50,000,000 becomes "050000000", then
    // "05", while 0 ends as "0". `nanosecond` must stay below 1,000,000,000, or the count of zeros
    // would wrap.
    fraction.insert(0, 9 - fraction.size(), '0');
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    // The sign is printed separately, as division and remainder would both carry it: -210 gives
    // "-03:30:00".
    int offset = std::abs(offset_minutes);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %d:%02d:%02d.%s %c%02d:%02d:00", year, month, day, hour, minute,
                  second, fraction.c_str(), offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

} // namespace vessa::updater
