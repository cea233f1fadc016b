/*
 * Parses semantic versions strictly and orders them by precedence. Parsing cuts the text from its
 * end: build metadata first, then the pre-release, then the three core numbers. Comparison goes
 * the other way, from the core to the pre-release identifiers, and leaves the build out. It reads
 * numeric identifiers without checking for failure, which holds because parsing has already
 * refused those that `numeric_part` cannot read.
 */
#include "semver.h"

#include <algorithm>
#include <charconv>

namespace vessa::updater {

namespace {

bool is_digits(std::string_view text) {
    // `all_of` is true for an empty range, so emptiness is ruled out first.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// "0" is a number, "01" is not, and a value too large for 64 bits gives nothing rather than
// wrapping.
std::optional<std::uint64_t> numeric_part(std::string_view text) {
    if (!is_digits(text) || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool is_identifier(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Empty parts are kept, so "1..2" gives "1", "" and "2" and the callers can refuse the blank one.
// The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::optional<Version> Version::parse(std::string_view text) {
    Version version;
    // The build goes first because it may hold dashes: in "1.0.0+a-b" the dash does not start a
    // pre-release. Its identifiers may have leading zeros, as in "+001".
    if (auto plus = text.find('+'); plus != std::string_view::npos) {
        auto build = text.substr(plus + 1);
        for (auto part : split(build, '.')) {
            if (!is_identifier(part))
                return std::nullopt;
        }
        version.build = std::string(build);
        text = text.substr(0, plus);
    }
    // Only the first dash separates, so "1.0.0-rc-1" has the single identifier "rc-1".
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        for (auto part : split(text.substr(dash + 1), '.')) {
            // Numeric identifiers may not have leading zeros; others are any identifier.
            if (!is_identifier(part) || (is_digits(part) && !numeric_part(part)))
                return std::nullopt;
            version.pre_release.emplace_back(part);
        }
        text = text.substr(0, dash);
    }
    auto core = split(text, '.');
    if (core.size() != 3)
        return std::nullopt;
    auto major = numeric_part(core[0]);
    auto minor = numeric_part(core[1]);
    auto patch = numeric_part(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

// Numbers were accepted only without leading zeros, so a parsed version prints as the text it came
// from.
std::string Version::text() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < pre_release.size(); ++i)
        out += (i == 0 ? "-" : ".") + pre_release[i];
    if (!build.empty())
        out += "+" + build;
    return out;
}

std::strong_ordering compare(const Version& a, const Version& b) {
    if (auto c = a.major <=> b.major; std::is_neq(c))
        return c;
    if (auto c = a.minor <=> b.minor; std::is_neq(c))
        return c;
    if (auto c = a.patch <=> b.patch; std::is_neq(c))
        return c;
    // A release ranks above any of its pre-releases.
    if (a.pre_release.empty() || b.pre_release.empty())
        return a.pre_release.empty() <=> b.pre_release.empty();
    // The first differing identifier decides: "alpha.1" ranks below "alpha.beta" because 1 is
    // numeric.
    for (std::size_t i = 0; i < std::min(a.pre_release.size(), b.pre_release.size()); ++i) {
        const auto& x = a.pre_release[i];
        const auto& y = b.pre_release[i];
        bool x_numeric = is_digits(x);
        bool y_numeric = is_digits(y);
        if (x_numeric && y_numeric) {
            // As numbers 9 ranks below 10; as text it would be the reverse. Both identifiers must
            // satisfy `numeric_part`, as those from `Version::parse` do.
            auto c = *numeric_part(x) <=> *numeric_part(y);
            if (std::is_neq(c))
                return c;
        } else if (x_numeric != y_numeric) {
            // Numeric identifiers rank below alphanumeric ones.
            return x_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = x.compare(y) <=> 0; std::is_neq(c)) {
            return c;
        }
    }
    // With all shared identifiers equal, the longer list ranks higher: "1.0.0-alpha" is below
    // "1.0.0-alpha.1".
    return a.pre_release.size() <=> b.pre_release.size();
}

} // namespace vessa::updater
