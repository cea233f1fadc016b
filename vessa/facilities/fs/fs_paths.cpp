/*
 * Turns a caller's path and optional directory number into one full path and holds it against the
 * command's allow and deny entries. resolve_in_scope refuses malformed input first, asks
 * base_folder only when a number was given, and runs the scope check last, on the joined path.
 * What it returns is the path the scope check hands back.
 */
#include "fs_paths.h"

#include <string>

#include <vessa/scope.h>

namespace vessa::fsfac {

Result<std::filesystem::path> base_folder(const Json& base_dir, const AppPaths& paths) {
    // Null fails here too, so a call without a base has to branch off earlier, as resolve_in_scope
    // does.
    if (!base_dir.is_number_integer())
        return make_error("baseDir must be a directory number");
    auto known = base_directory_from_number(base_dir.get<long long>());
    if (!known)
        return make_error("unknown base directory " + base_dir.dump());
    switch (*known) {
    case BaseDirectory::AppConfig: return paths.app_config;
    case BaseDirectory::AppData: return paths.app_data;
    case BaseDirectory::AppLocalData: return paths.app_local_data;
    case BaseDirectory::AppCache: return paths.app_cache;
    case BaseDirectory::AppLog: return paths.app_log;
    case BaseDirectory::Home: return paths.home;
    case BaseDirectory::Download: return paths.downloads;
    case BaseDirectory::Runtime: return paths.runtime;
    case BaseDirectory::Temp: return std::filesystem::temp_directory_path();
    // Shared folders are the parents of the application's own: an app_cache of /u/cache/demo gives
    // /u/cache.
    case BaseDirectory::Cache: return paths.app_cache.parent_path();
    case BaseDirectory::Config: return paths.app_config.parent_path();
    case BaseDirectory::Data:
    case BaseDirectory::LocalData: return paths.app_data.parent_path();
    default: break; // folders the application has no business in
    }
    return make_error("unknown base directory " + base_dir.dump());
}

Result<std::filesystem::path> resolve_in_scope(std::string_view path, const Json& base_dir,
                                               const AllowedCommand& allowed, const AppPaths& paths) {
    // System calls end a path at the first NUL, so the name opened could be shorter than the name
    // checked.
    if (path.find('\0') != std::string_view::npos)
        return make_error("path holds a NUL byte");
    std::filesystem::path full;
    if (base_dir.is_null()) {
        full = std::filesystem::path(std::string(path));
        if (!full.is_absolute())
            return make_error("path must be absolute when no base directory is given");
    } else {
        std::filesystem::path relative{std::string(path)};
        // Joining with / drops the left side when the right one is absolute, so /etc/passwd would
        // replace the base.
        if (relative.is_absolute())
            return make_error("path must be relative to the base directory");
        full = VESSA_TRY(base_folder(base_dir, paths)) / relative;
    }
    // Any ".." segments survive the join, so leaving the base folder is caught only by this check.
    auto scope = PathScope::from_scope_entries(allowed.scope_allow, allowed.scope_deny, paths);
    auto checked = scope.check(full.string());
    if (!checked)
        return make_error("forbidden path: " + full.string());
    return checked.release_value();
}

} // namespace vessa::fsfac
