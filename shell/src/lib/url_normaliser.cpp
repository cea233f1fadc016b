/*
 * Rewrites an absolute URL into one regular spelling, or gives nothing when it cannot be parsed.
 * normalise_url strips whitespace, reads the scheme, cuts off fragment and query, and then takes
 * one of four routes: file, authority, rooted path or opaque path. The scheme decides whether the
 * URL is special, which changes the separators, the host rules and the query's encode set. The
 * helpers keep no state, and many take or return views into the caller's text, which must outlive
 * them.
 */
#include "url_normaliser.h"

#include <cstdint>
#include <vector>

namespace quillmere {

namespace {

// The percent-encode sets of the URL Standard, each a superset of the one before it.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

// These tests and to_lower know ASCII only and ignore the locale, so a byte above 0x7F never
// counts as a letter and is never changed.
bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Controls, DEL and the bytes above it are encoded in every set, so UTF-8 text is escaped byte by
// byte: C3 A9 becomes "%C3%A9". The wider sets call this function again with a narrower one and
// add their own characters.
bool in_encode_set(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E)
        return true;
    switch (set) {
    case EncodeSet::C0Control: return false;
    case EncodeSet::Fragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query: return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::SpecialQuery: return in_encode_set(c, EncodeSet::Query) || c == '\'';
    case EncodeSet::Path:
        return in_encode_set(c, EncodeSet::Query) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
    case EncodeSet::Userinfo:
        return in_encode_set(c, EncodeSet::Path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
               c == '[' || c == '\\' || c == ']' || c == '|';
    }
    return true;
}

// Escapes already in the text are kept exactly as written, as the Standard does: only bytes in the
// set are encoded, and '%' is in none of them.
std::string percent_encode(std::string_view text, EncodeSet set) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (in_encode_set(c, set)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// Decodes once, from left to right, and leaves a '%' without two hex digits as it stands. "%2561"
// gives "%61", which is not decoded again; parse_host then refuses it because of the '%'.
std::string percent_decode(std::string_view text) {
    auto value = [](char c) { return is_ascii_digit(c) ? c - '0' : to_lower(c) - 'a' + 10; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex(text[i + 1]) && is_ascii_hex(text[i + 2])) {
            out += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_lower(a[i]) != to_lower(b[i]))
            return false;
    return true;
}

// Path tokens are tested before encoding and still carry their escapes, so "%2e" in either case
// has to count as a dot.
bool is_single_dot(std::string_view s) { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot(std::string_view s) {
    return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
           equals_ignoring_case(s, "%2e%2e");
}

// The port a scheme implies, which parse_authority leaves out of its result. is_special uses this
// table too, so adding a scheme here also gives it backslash separators and the stricter host
// rules.
std::optional<int> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return std::nullopt;
}

bool is_special(std::string_view scheme) { return default_port(scheme) || scheme == "file"; }

bool is_forbidden_host_byte(unsigned char c) {
    switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
    }
}

// Applied to text that is already decoded, where a '%' still present is a malformed escape or an
// encoded percent sign.
bool is_forbidden_domain_byte(unsigned char c) {
    return is_forbidden_host_byte(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// One IPv4 part: decimal, hexadecimal after "0x" or octal after a leading zero.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
    if (part.empty())
        return std::nullopt;
    // The prefix picks the radix and is removed: "0x1F" gives 31, "017" gives 15, and a lone "0"
    // stays decimal.
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    // Only a bare "0x" or "0X" can end up empty here, and it counts as zero.
    if (part.empty())
        return 0;
    std::uint64_t value = 0;
    for (char c : part) {
        int digit;
        if (radix == 16 && is_ascii_hex(c))
            digit = is_ascii_digit(c) ? c - '0' : to_lower(c) - 'a' + 10;
        else if (is_ascii_digit(c) && c - '0' < radix)
            digit = c - '0';
        else
            return std::nullopt;
        value = value * radix + digit;
        // Anything this large is already out of range; stopping here keeps the sum from wrapping.
        if (value > 0xFFFFFFFFull)
            return value;
    }
    return value;
}

// Empty parts are kept, so n separators give n + 1 parts and callers may use back() without a
// check. The loop runs one step past the end to push the last part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Whether a domain's last label is a number, which makes the whole domain an IPv4 address.
bool ends_in_a_number(std::string_view domain) {
    auto labels = split(domain, '.');
    if (labels.back().empty()) {
        if (labels.size() == 1)
            return false;
        labels.pop_back();
    }
    std::string_view last = labels.back();
    // Digits alone are enough, even when the octal reading fails: "1.09" counts as ending in a
    // number, and parse_ipv4 then refuses it instead of letting it pass as a name.
    bool all_digits = !last.empty();
    for (char c : last)
        all_digits = all_digits && is_ascii_digit(c);
    return all_digits || parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view domain) {
    auto parts = split(domain, '.');
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (auto part : parts) {
        auto number = parse_ipv4_number(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255)
            return std::nullopt;
    // With two parts the last may use three bytes, so the limit is 1 << 24; with four it is 1 <<
    // 8. One to four numbers keep the shift between 8 and 32.
    std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit)
        return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// A bracketed address is lower-cased after a check of its characters, and its groups stay as
// written. A non-special host keeps its case, is percent-encoded and may be empty. A special host
// is decoded, lower-cased and rewritten as an IPv4 address when its last label is a number.
std::optional<std::string> parse_host(std::string_view input, bool special) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 3 || input.back() != ']')
            return std::nullopt;
        std::string host = "[";
        for (char c : input.substr(1, input.size() - 2)) {
            if (!is_ascii_hex(c) && c != ':' && c != '.')
                return std::nullopt;
            host += to_lower(c);
        }
        return host + "]";
    }
    if (!special) {
        for (char c : input)
            if (is_forbidden_host_byte(static_cast<unsigned char>(c)))
                return std::nullopt;
        return percent_encode(input, EncodeSet::C0Control);
    }
    std::string domain = percent_decode(input);
    if (domain.empty())
        return std::nullopt;
    // Checking after the decoding also catches an escaped separator such as "%2F". Non-ASCII names
    // are refused rather than converted, so they have to arrive in their ASCII form.
    for (char& c : domain) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || is_forbidden_domain_byte(byte))
            return std::nullopt;
        c = to_lower(c);
    }
    if (ends_in_a_number(domain))
        return parse_ipv4(domain);
    return domain;
}

// A hierarchical path: segments after the leading separator, with "." and ".." applied.
std::vector<std::string> parse_path(std::string_view path, bool special) {
    auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };
    if (!path.empty() && is_separator(path.front()))
        path.remove_prefix(1);
    // An empty path still gives one empty token and so one empty segment, which serialise_path
    // writes as "/".
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || is_separator(path[i])) {
            tokens.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<std::string> segments;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        bool last = i + 1 == tokens.size();
        // At the root ".." has nothing to remove and is dropped. As the last token it leaves an
        // empty segment, which keeps the trailing slash: "/a/b/.." becomes "/a/".
        if (is_double_dot(tokens[i])) {
            if (!segments.empty())
                segments.pop_back();
            if (last)
                segments.emplace_back();
        } else if (is_single_dot(tokens[i])) {
            if (last)
                segments.emplace_back();
        } else {
            segments.push_back(percent_encode(tokens[i], EncodeSet::Path));
        }
    }
    return segments;
}

// The text parts are already encoded, ready to be joined. The port is unset when it was absent,
// empty or the scheme's default.
struct Authority {
    std::string username;
    std::string password;
    std::string host;
    std::optional<int> port;
};

std::optional<Authority> parse_authority(std::string_view text, std::string_view scheme, bool special) {
    Authority authority;
    // The last '@' ends the userinfo and earlier ones are encoded: "a@b@c" has the user name
    // "a%40b" and the host "c".
    std::size_t at = text.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view userinfo = text.substr(0, at);
        std::size_t colon = userinfo.find(':');
        authority.username = percent_encode(userinfo.substr(0, colon), EncodeSet::Userinfo);
        if (colon != std::string_view::npos)
            authority.password = percent_encode(userinfo.substr(colon + 1), EncodeSet::Userinfo);
        text.remove_prefix(at + 1);
        if (text.empty())
            return std::nullopt;
    }
    std::size_t host_end = text.size();
    std::size_t search_from = 0;
    // Colons inside a bracketed address do not start a port: in "[::1]:8080" the search begins at
    // index 4 and finds the colon at 5. Without a closing bracket the whole text becomes the host,
    // and parse_host refuses it.
    if (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        search_from = close == std::string_view::npos ? text.size() : close;
    }
    std::size_t colon = text.find(':', search_from);
    if (colon != std::string_view::npos)
        host_end = colon;
    std::string_view host = text.substr(0, host_end);
    if (colon != std::string_view::npos) {
        if (host.empty())
            return std::nullopt;
        std::string_view port = text.substr(colon + 1);
        // The range is checked after each digit, so a long port cannot overflow the value. Leading
        // zeros vanish: "0080" is read as 80.
        long value = 0;
        for (char c : port) {
            if (!is_ascii_digit(c))
                return std::nullopt;
            value = value * 10 + (c - '0');
            if (value > 65535)
                return std::nullopt;
        }
        // A scheme without a default gives an empty optional, which is unequal to any number, so
        // its port is kept.
        if (!port.empty() && default_port(scheme) != static_cast<int>(value))
            authority.port = static_cast<int>(value);
    }
    if (special && host.empty())
        return std::nullopt;
    auto parsed = parse_host(host, special);
    if (!parsed)
        return std::nullopt;
    authority.host = std::move(*parsed);
    return authority;
}

std::string serialise_path(const std::vector<std::string>& segments, bool has_host) {
    std::string out;
    // Without a host, a path beginning with an empty segment would read back as an authority.
    if (!has_host && segments.size() > 1 && segments.front().empty())
        out += "/.";
    for (const auto& segment : segments)
        out += "/" + segment;
    return out;
}

// The cast keeps bytes above 0x7F, which can be negative as char, from being taken for control
// characters.
std::string_view trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::string> normalise_url(std::string_view input) {
    std::string text;
    // Tabs and line breaks are dropped from the middle of the text too, before anything is parsed.
    for (char c : trim(input))
        if (c != '\t' && c != '\n' && c != '\r')
            text += c;

    if (text.empty() || !is_ascii_alpha(text.front()))
        return std::nullopt;
    std::size_t colon = 1;
    while (colon < text.size() && (is_ascii_alpha(text[colon]) || is_ascii_digit(text[colon]) || text[colon] == '+' ||
                                   text[colon] == '-' || text[colon] == '.'))
        ++colon;
    if (colon >= text.size() || text[colon] != ':')
        return std::nullopt;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i)
        scheme += to_lower(text[i]);
    // The rest, the query and the fragment are views into text, so text must not change from here
    // on.
    std::string_view rest = std::string_view(text).substr(colon + 1);

    bool special = is_special(scheme);
    auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };

    // Query and fragment end the hierarchical part in every kind of URL.
    std::optional<std::string_view> fragment;
    // The fragment is cut first, so that a '?' after the '#' stays inside it.
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    std::optional<std::string_view> query;
    // An empty query differs from none: "a:b?" keeps its '?'.
    if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
        query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }

    std::string out = scheme + ":";
    if (scheme == "file") {
        std::string host;
        if (rest.size() >= 2 && is_separator(rest[0]) && is_separator(rest[1])) {
            rest.remove_prefix(2);
            std::size_t end = 0;
            while (end < rest.size() && !is_separator(rest[end]))
                ++end;
            if (end > 0) {
                // No userinfo or port is split off for a file URL, so either one makes parse_host
                // fail.
                auto parsed = parse_host(rest.substr(0, end), true);
                if (!parsed)
                    return std::nullopt;
                host = *parsed == "localhost" ? "" : *parsed;
            }
            rest.remove_prefix(end);
        }
        out += "//" + host + serialise_path(parse_path(rest, true), true);
    } else if (special || rest.starts_with("//")) {
        if (special) {
            while (!rest.empty() && is_separator(rest.front()))
                rest.remove_prefix(1);
        } else {
            rest.remove_prefix(2);
        }
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest[end]))
            ++end;
        auto authority = parse_authority(rest.substr(0, end), scheme, special);
        if (!authority)
            return std::nullopt;
        rest.remove_prefix(end);
        out += "//";
        // An empty password loses its colon, so "u:@" before the host is written "u@".
        if (!authority->username.empty() || !authority->password.empty()) {
            out += authority->username;
            if (!authority->password.empty())
                out += ":" + authority->password;
            out += "@";
        }
        out += authority->host;
        if (authority->port)
            out += ":" + std::to_string(*authority->port);
        // A special URL always has a path, "/" at least; a non-special one may have none at all.
        if (special || !rest.empty())
            out += serialise_path(parse_path(rest, special), true);
    } else if (rest.starts_with("/")) {
        out += serialise_path(parse_path(rest, false), false);
    } else {
        // An opaque path. A space right before the query or fragment is escaped so that it
        // survives the serialisation being parsed again.
        std::string path = percent_encode(rest, EncodeSet::C0Control);
        if ((query || fragment) && !path.empty() && path.back() == ' ')
            path.replace(path.size() - 1, 1, "%20");
        out += path;
    }

    // An apostrophe is escaped in a special URL's query and kept in any other.
    if (query)
        out += "?" + percent_encode(*query, special ? EncodeSet::SpecialQuery : EncodeSet::Query);
    if (fragment)
        out += "#" + percent_encode(*fragment, EncodeSet::Fragment);
    return out;
}

} // namespace quillmere
