#pragma once

// Scope checks of facility arguments. Patterns are globs: '*' matches within one path segment,
// '**' across segments. Paths are canonicalised (percent-decoded once, "." and ".." removed,
// symlinks resolved for what exists) before they are matched, so nothing escapes a scope by spelling.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/json.h>
#include <vessa/paths.h>
#include <vessa/result.h>

namespace vessa {

bool glob_match(std::string_view pattern, std::string_view text, char separator = '/');

class PathScope {
public:
    // Patterns such as "$APPDATA/**", expanded with the application's folders.
    static PathScope from_patterns(const std::vector<std::string>& patterns, const AppPaths& paths);
    // Scope entries of the capability table: objects {"path": "..."} or plain strings.
    static PathScope from_scope_entries(const std::vector<Json>& allow, const std::vector<Json>& deny,
                                        const AppPaths& paths);

    // The canonical form of the path when it lies within the scope, or an error naming the refusal.
    Result<std::filesystem::path> check(std::string_view path) const;
    bool allows(std::string_view path) const { return check(path).ok(); }

private:
    std::vector<std::string> m_allow;
    std::vector<std::string> m_deny;
};

// Canonical absolute form of a path: lexically normalised, with the longest existing prefix
// resolved through symlinks.
Result<std::filesystem::path> canonicalise_path(std::string_view path);

} // namespace vessa
