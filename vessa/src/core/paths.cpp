#include <vessa/paths.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vessa {

namespace fs = std::filesystem;

namespace {

fs::path home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// An XDG variable counts only when it holds an absolute path; the XDG base-directory rules say relative
// values are invalid and must be ignored.
fs::path xdg_folder(const char* variable, const fs::path& fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    return fallback;
}

// XDG_DOWNLOAD_DIR from user-dirs.dirs, whose lines read XDG_DOWNLOAD_DIR="$HOME/Downloads".
fs::path download_folder(const fs::path& home, const fs::path& config_home) {
    std::ifstream file(config_home / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_DOWNLOAD_DIR=\"";
    while (std::getline(file, line)) {
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME"))
            return (home.string() + value.substr(5));
        if (!value.empty() && value.front() == '/')
            return value;
    }
    return home / "Downloads";
}

bool is_private_folder(const fs::path& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

// Without XDG_RUNTIME_DIR the sockets and locks need a folder that only this user can enter:
// one under the temporary folder named after the user, accepted only when it is a real folder
// owned by the user with mode 0700, else one inside the user's cache folder.
fs::path runtime_folder(const fs::path& cache_home) {
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && *value == '/')
        return value;
    const char* temp = std::getenv("TMPDIR");
    fs::path shared = fs::path(temp && *temp == '/' ? temp : "/tmp") / ("vessa-runtime-" + std::to_string(getuid()));
    mkdir(shared.c_str(), 0700);
    if (is_private_folder(shared))
        return shared;
    fs::path own = cache_home / "vessa-runtime";
    std::error_code error;
    fs::create_directories(cache_home, error);
    mkdir(own.c_str(), 0700);
    chmod(own.c_str(), 0700);
    return own;
}

} // namespace

AppPaths AppPaths::for_identifier(std::string_view identifier) {
    const fs::path home = home_folder();
    const fs::path data_home = xdg_folder("XDG_DATA_HOME", home / ".local" / "share");
    const fs::path config_home = xdg_folder("XDG_CONFIG_HOME", home / ".config");
    const fs::path cache_home = xdg_folder("XDG_CACHE_HOME", home / ".cache");
    const std::string id(identifier);

    AppPaths paths;
    paths.home = home;
    paths.app_data = data_home / id;
    paths.app_local_data = data_home / id;
    paths.app_config = config_home / id;
    paths.app_cache = cache_home / id;
    paths.app_log = data_home / id / "logs";
    // Beside the application's data folder, not inside it, so that the file-system scope
    // ("$APPDATA/**") never reaches the web view's own storage.
    paths.website_data = data_home / "vessa-webview" / id;
    paths.downloads = download_folder(home, config_home);
    paths.runtime = runtime_folder(cache_home);
    return paths;
}

std::optional<std::string> AppPaths::expand(std::string_view pattern) const {
    if (pattern.empty() || pattern.front() != '$')
        return std::string(pattern);
    const std::array<std::pair<std::string_view, const fs::path*>, 8> variables = {{
        {"$APPDATA", &app_data},
        {"$APPLOCALDATA", &app_local_data},
        {"$APPCONFIG", &app_config},
        {"$APPCACHE", &app_cache},
        {"$APPLOG", &app_log},
        {"$HOME", &home},
        {"$RUNTIME", &runtime},
        {"$DOWNLOAD", &downloads},
    }};
    const auto end = pattern.find('/');
    const std::string_view name = pattern.substr(0, end);
    for (const auto& [variable, folder] : variables) {
        if (variable == name)
            return folder->string() + std::string(end == std::string_view::npos ? "" : pattern.substr(end));
    }
    return std::nullopt;
}

} // namespace vessa
