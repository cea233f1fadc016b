#pragma once

// Scope checks of facility arguments. Patterns are globs: '*' matches within one path segment,
// '**' across segments, '?' one character of a segment. Paths are canonicalised ("." and ".."
// removed, symlinks resolved for what exists) before they are matched, so nothing escapes a scope
// by spelling. Percent-decoding is the caller's: a URL path is decoded exactly once, with
// percent_decode, before it reaches a scope.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/context.h>
#include <vessa/json.h>
#include <vessa/paths.h>
#include <vessa/result.h>

namespace vessa {

bool glob_match(std::string_view pattern, std::string_view text, char separator = '/');

class PathScope {
public:
    // Patterns such as "$APPDATA/**", expanded with the application's folders. A pattern with an
    // unknown variable allows nothing.
    static PathScope from_patterns(const std::vector<std::string>& patterns, const AppPaths& paths);
    // Scope entries of the capability table: objects {"path": "..."} or plain strings.
    static PathScope from_scope_entries(const std::vector<Json>& allow, const std::vector<Json>& deny,
                                        const AppPaths& paths);

    // The canonical form of the path when it lies within the scope, or an error naming the refusal.
    // Callers open the returned path, never the one they were given: only that one was checked.
    Result<std::filesystem::path> check(std::string_view path) const;
    bool allows(std::string_view path) const { return check(path).ok(); }

private:
    std::vector<std::string> m_allow;
    std::vector<std::string> m_deny;
};

// Canonical absolute form of a path: lexically normalised, with the longest existing prefix
// resolved through symlinks. Relative paths, paths holding a NUL byte and paths through a
// dangling or looping symlink are refused.
Result<std::filesystem::path> canonicalise_path(std::string_view path);

// Decodes "%xx" escapes once. A '%' not followed by two hexadecimal digits, or an escape that
// decodes to a NUL byte, is an error.
Result<std::string> percent_decode(std::string_view text);

// URL scope of one allowed command: entries {"url": pattern} and, for the opener, {"app": name,
// "url": pattern}. The scheme is compared case-insensitively; the rest as written.
class UrlScope {
public:
    static UrlScope from_scope_entries(const std::vector<Json>& allow, const std::vector<Json>& deny);

    // `app` is the application the caller asks to open the URL with; empty for the default one.
    // An entry naming an app admits only calls for that app; an entry without one only calls
    // without an app. A matching deny entry always wins.
    bool allows(std::string_view url, std::string_view app = {}) const;

private:
    struct Entry {
        std::string url;
        std::string app;
    };
    std::vector<Entry> m_allow;
    std::vector<Entry> m_deny;
};

// Whether the allowed command's URL scope admits the URL (for the opener, with the app named).
bool url_allowed(const AllowedCommand& allowed, std::string_view url, std::string_view app = {});

} // namespace vessa
