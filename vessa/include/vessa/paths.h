#pragma once

// Application folders for the bundle identifier, on XDG rules: data ($XDG_DATA_HOME/{id}),
// local data (the same folder on Linux), config, cache and runtime. Website data (local storage)
// lives in its own folder outside the file-system scope.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <vessa/result.h>

namespace vessa {

struct AppPaths {
    std::filesystem::path app_data;       // "$APPDATA"
    std::filesystem::path app_local_data; // "$APPLOCALDATA"
    std::filesystem::path app_config;     // "$APPCONFIG"
    std::filesystem::path app_cache;      // "$APPCACHE"
    std::filesystem::path app_log;        // "$APPLOG"
    std::filesystem::path runtime;        // $XDG_RUNTIME_DIR, or a private 0700 folder when unset
    std::filesystem::path website_data;   // web view storage, not reachable through the fs scope
    std::filesystem::path home;
    std::filesystem::path downloads; // the user's download folder

    // Reads the environment (XDG_* and HOME) once.
    static AppPaths for_identifier(std::string_view identifier);

    // Replaces a leading "$APPDATA", "$APPLOCALDATA", "$APPCONFIG", "$APPCACHE", "$HOME", ... variable.
    std::optional<std::string> expand(std::string_view pattern) const;
};

} // namespace vessa
