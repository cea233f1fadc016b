/*
 * Decides whether a path or URL falls within lists of allow and deny patterns. For paths, both
 * sides are made canonical before glob_match() compares them: the patterns once, when the scope is
 * built, and the path on each check(). URLs are compared as text, with only the scheme's case
 * evened out. In both scopes a matching deny entry beats any allow entry, and an empty allow list
 * refuses everything.
 */
#include <vessa/scope.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace vessa {

bool glob_match(std::string_view pattern, std::string_view text, char separator) {
    // Dynamic programming over (pattern position, text position): patterns and texts are short,
    // and unlike backtracking this stays linear in their product for patterns full of stars.
    std::vector<char> row(text.size() + 1, 0), next(text.size() + 1, 0);
    // The empty pattern matches only the empty prefix.
    row[0] = 1;
    // row[j]: pattern[0..i) matches text[0..j).
    for (std::size_t i = 0; i < pattern.size();) {
        std::fill(next.begin(), next.end(), 0);
        const char p = pattern[i];
        if (p == '*') {
            const bool across = i + 1 < pattern.size() && pattern[i + 1] == '*';
            for (std::size_t j = 0; j <= text.size(); ++j) {
                // The star matches nothing here, so a prefix that matched before it still matches.
                if (row[j]) {
                    next[j] = 1;
                    continue;
                }
                // Reading next, not row, lets one star grow by a character at a time. For "a*" on
                // "ab/c", lengths 1 and 2 are marked and the "/" stops the run; "a**" goes on to
                // length 4.
                if (j > 0 && next[j - 1] && (across || text[j - 1] != separator))
                    next[j] = 1;
            }
            i += across ? 2 : 1;
        } else {
            for (std::size_t j = 1; j <= text.size(); ++j) {
                const char t = text[j - 1];
                if (row[j - 1] && (p == '?' ? t != separator : t == p))
                    next[j] = 1;
            }
            i += 1;
        }
        std::swap(row, next);
    }
    return row[text.size()] != 0;
}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". A plus sign is left alone.
Result<std::string> percent_decode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it.
        if (i + 2 >= text.size())
            return Error("Malformed percent-encoding in a path");
        const int a = hex(text[i + 1]);
        const int b = hex(text[i + 2]);
        if (a < 0 || b < 0)
            return Error("Malformed percent-encoding in a path");
        // For "%2F" this is 2 * 16 + 15 = 47, a slash.
        const char decoded = static_cast<char>(a * 16 + b);
        if (decoded == '\0')
            return Error("A path holds an encoded NUL byte");
        out.push_back(decoded);
        i += 2;
    }
    return out;
}

Result<std::filesystem::path> canonicalise_path(std::string_view text) {
    namespace fs = std::filesystem;
    // System calls read a path as a C string and would stop at the NUL, so they would see a
    // shorter path than the one checked.
    if (text.find('\0') != std::string_view::npos)
        return Error("A path holds a NUL byte");
    fs::path path{std::string(text)};
    if (!path.is_absolute())
        return Error("Path is not absolute: " + std::string(text));
    // ".." goes first and lexically, so the result names the path the caller spelled; what exists
    // of it is then resolved through its symlinks, and the rest (which does not exist and so holds
    // no symlink) is appended.
    path = path.lexically_normal();

    fs::path existing = path.root_path();
    fs::path rest;
    bool missing = false;
    for (const auto& part : path.relative_path()) {
        // A trailing slash yields an empty last part; skipping it makes "/a/b/" and "/a/b" come
        // out the same.
        if (part.empty())
            continue;
        // Nothing can exist below a missing folder, so the remaining parts are kept without a
        // lookup.
        if (missing) {
            rest /= part;
            continue;
        }
        std::error_code error;
        const fs::path candidate = existing / part;
        // symlink_status: a dangling symlink counts as existing, so it is resolved below and
        // refused, instead of being appended as if it were a plain missing name.
        if (!fs::exists(fs::symlink_status(candidate, error))) {
            missing = true;
            rest /= part;
            continue;
        }
        existing = candidate;
    }
    std::error_code error;
    // If /data/link points to /srv and new.txt is missing, "/data/link/new.txt" has /data/link
    // resolved to /srv here and becomes "/srv/new.txt".
    fs::path resolved = fs::canonical(existing, error);
    if (error)
        return Error("Cannot resolve " + existing.string() + ": " + error.message());
    if (!rest.empty())
        resolved /= rest;
    return resolved;
}

namespace {

std::optional<std::string> scope_pattern_of(const Json& entry) {
    if (entry.is_string())
        return entry.get<std::string>();
    if (entry.is_object()) {
        auto it = entry.find("path");
        if (it != entry.end() && it->is_string())
            return it->get<std::string>();
    }
    return std::nullopt;
}

// Expands the pattern's variable and resolves the literal folder in front of its first wildcard,
// so that a pattern under a symlinked folder matches the canonical paths checked against it.
std::optional<std::string> canonical_pattern(std::string_view pattern, const AppPaths& paths) {
    auto expanded = paths.expand(pattern);
    if (!expanded)
        return std::nullopt;
    const std::string& text = *expanded;
    const auto wildcard = text.find_first_of("*?");
    std::string literal = text.substr(0, wildcard == std::string::npos ? text.size() : wildcard);
    std::string tail;
    if (wildcard != std::string::npos) {
        // The cut is at the last slash before the wildcard, because a partial name cannot be
        // looked up. "/a/lo*" splits into the folder "/a" and the tail "/lo*".
        const auto slash = literal.find_last_of('/');
        if (slash == std::string::npos)
            return std::nullopt;
        tail = text.substr(slash);
        literal = literal.substr(0, slash);
        if (literal.empty())
            literal = "/";
    }
    auto resolved = canonicalise_path(literal);
    if (!resolved.ok())
        return std::nullopt;
    std::string head = resolved.value().string();
    if (head == "/" && !tail.empty())
        head.clear();
    return head + tail;
}

std::vector<std::string> canonical_patterns(const std::vector<Json>& entries, const AppPaths& paths) {
    std::vector<std::string> result;
    for (const auto& entry : entries) {
        auto pattern = scope_pattern_of(entry);
        if (!pattern)
            continue;
        if (auto canonical = canonical_pattern(*pattern, paths))
            result.push_back(std::move(*canonical));
    }
    return result;
}

} // namespace

PathScope PathScope::from_patterns(const std::vector<std::string>& patterns, const AppPaths& paths) {
    // Wrapping the strings as JSON entries lets both builders share one reading path.
    std::vector<Json> entries(patterns.begin(), patterns.end());
    return from_scope_entries(entries, {}, paths);
}

PathScope PathScope::from_scope_entries(const std::vector<Json>& allow, const std::vector<Json>& deny,
                                        const AppPaths& paths) {
    PathScope scope;
    scope.m_allow = canonical_patterns(allow, paths);
    scope.m_deny = canonical_patterns(deny, paths);
    return scope;
}

// Returns the resolved path, not the caller's spelling. Callers should open that one, since it is
// what the patterns were matched against.
Result<std::filesystem::path> PathScope::check(std::string_view path) const {
    auto canonical = VESSA_TRY(canonicalise_path(path));
    const std::string text = canonical.string();
    auto matches = [&](const std::string& pattern) { return glob_match(pattern, text); };
    if (std::any_of(m_deny.begin(), m_deny.end(), matches) || !std::any_of(m_allow.begin(), m_allow.end(), matches))
        return Error("Path is not allowed by the scope: " + std::string(path));
    return canonical;
}

namespace {

std::string lower_scheme(std::string_view url) {
    std::string text(url);
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return text;
    std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

UrlScope UrlScope::from_scope_entries(const std::vector<Json>& allow, const std::vector<Json>& deny) {
    auto read = [](const std::vector<Json>& entries) {
        std::vector<Entry> result;
        for (const auto& entry : entries) {
            if (entry.is_string()) {
                // A bare string carries an empty app, just like an object without a string "app".
                result.push_back({lower_scheme(entry.get<std::string>()), {}});
                continue;
            }
            if (!entry.is_object())
                continue;
            auto url = entry.find("url");
            if (url == entry.end() || !url->is_string())
                continue;
            auto app = entry.find("app");
            result.push_back({lower_scheme(url->get<std::string>()),
                              app != entry.end() && app->is_string() ? app->get<std::string>() : std::string()});
        }
        return result;
    };
    UrlScope scope;
    scope.m_allow = read(allow);
    scope.m_deny = read(deny);
    return scope;
}

bool UrlScope::allows(std::string_view url, std::string_view app) const {
    // Control characters and blanks have no place in a URL; refusing them keeps a pattern from
    // matching text that another parser would split differently.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    const std::string text = lower_scheme(url);
    // The app must be equal, so an entry without one allows only calls that name no app. The deny
    // test below ignores the app and blocks the URL for all of them.
    auto matches = [&](const Entry& entry) { return entry.app == app && glob_match(entry.url, text); };
    auto denied = [&](const Entry& entry) { return glob_match(entry.url, text); };
    return !std::any_of(m_deny.begin(), m_deny.end(), denied) && std::any_of(m_allow.begin(), m_allow.end(), matches);
}

bool url_allowed(const AllowedCommand& allowed, std::string_view url, std::string_view app) {
    // The scope is rebuilt from the command's entries on every call.
    return UrlScope::from_scope_entries(allowed.scope_allow, allowed.scope_deny).allows(url, app);
}

} // namespace vessa
