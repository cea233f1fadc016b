/*
 * Answers a page's questions about directories and paths. Directory numbers are turned into real
 * locations from GLib, the application's own paths, the environment or /proc, while the remaining
 * commands check their arguments and hand them to the text functions of path_ops. Nothing here
 * checks that a resulting path exists. Apart from resolve, which may need the process's working
 * directory, the text commands depend on their arguments alone.
 */
#include <glib.h>
#include <unistd.h>

#include <filesystem>

#include <vessa/base_directory.h>

#include "builtins.h"
#include "command_table.h"
#include "path_ops.h"

namespace vessa::builtin {

namespace {

// GLib returns null for a user directory that is not configured, which becomes nullopt here and an
// error in directory(). The string belongs to GLib, so it is copied into a path and not freed.
std::optional<std::filesystem::path> special(GUserDirectory kind) {
    const char* dir = g_get_user_special_dir(kind);
    if (!dir)
        return std::nullopt;
    return std::filesystem::path(dir);
}

// Works in two stages: the number must name a known BaseDirectory, then the switch looks up its
// location. A case that finds nothing leaves dir empty, so the one check after the switch reports
// the failures of all cases.
Result<std::filesystem::path> directory(AppHandle& app, long long number) {
    const auto& paths = app.paths();
    auto known = base_directory_from_number(number);
    if (!known)
        return make_error("unknown base directory " + std::to_string(number));
    std::optional<std::filesystem::path> dir;
    switch (*known) {
    case BaseDirectory::Audio: dir = special(G_USER_DIRECTORY_MUSIC); break;
    case BaseDirectory::Cache: dir = g_get_user_cache_dir(); break;
    case BaseDirectory::Config: dir = g_get_user_config_dir(); break;
    // Data and LocalData share one directory here.
    case BaseDirectory::Data:
    case BaseDirectory::LocalData: dir = g_get_user_data_dir(); break;
    case BaseDirectory::Document: dir = special(G_USER_DIRECTORY_DOCUMENTS); break;
    case BaseDirectory::Download: dir = paths.downloads; break;
    case BaseDirectory::Picture: dir = special(G_USER_DIRECTORY_PICTURES); break;
    case BaseDirectory::Public: dir = special(G_USER_DIRECTORY_PUBLIC_SHARE); break;
    case BaseDirectory::Video: dir = special(G_USER_DIRECTORY_VIDEOS); break;
    case BaseDirectory::Resource: {
        std::error_code ec;
        // On Linux this link points to the running executable, so resources are looked up beside
        // the program and not in the working directory. The error_code overload avoids an
        // exception; on failure dir stays unset.
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
            dir = exe.parent_path();
        break;
    }
    case BaseDirectory::Temp: dir = g_get_tmp_dir(); break;
    case BaseDirectory::AppConfig: dir = paths.app_config; break;
    case BaseDirectory::AppData: dir = paths.app_data; break;
    case BaseDirectory::AppLocalData: dir = paths.app_local_data; break;
    case BaseDirectory::AppCache: dir = paths.app_cache; break;
    case BaseDirectory::AppLog: dir = paths.app_log; break;
    case BaseDirectory::Desktop: dir = special(G_USER_DIRECTORY_DESKTOP); break;
    case BaseDirectory::Executable: {
        const char* bin = g_getenv("XDG_BIN_HOME");
        // Without XDG_BIN_HOME a home of "/home/u" gives "/home/u/.local/bin". A variable that is
        // set but empty gives an empty path, which the check after the switch turns into an error.
        dir = bin ? std::filesystem::path(bin) : paths.home / ".local" / "bin";
        break;
    }
    case BaseDirectory::Font: dir = std::filesystem::path(g_get_user_data_dir()) / "fonts"; break;
    case BaseDirectory::Home: dir = paths.home; break;
    case BaseDirectory::Runtime: dir = paths.runtime; break;
    case BaseDirectory::Template: dir = special(G_USER_DIRECTORY_TEMPLATES); break;
    }
    // An empty path counts as unknown too, since joining a sub path to it would give a relative
    // result.
    if (!dir || dir->empty())
        return make_error("the directory " + std::to_string(number) + " is not known on this system");
    return *dir;
}

// One item that is not a string refuses the whole list. An empty list is accepted: join then
// answers "." and resolve the working directory.
Result<std::vector<std::string>> string_list(const Invoke& call, std::string_view key) {
    auto it = call.args().find(std::string(key));
    if (it == call.args().end() || !it->is_array())
        return invalid_args_error(call.command(), key, "expected a list of strings");
    std::vector<std::string> out;
    for (const auto& item : *it) {
        if (!item.is_string())
            return invalid_args_error(call.command(), key, "expected a list of strings");
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Falls back to "/" when the working directory cannot be read, for example because it was deleted,
// so that resolve still has an absolute start.
std::string current_directory() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return ec ? "/" : cwd.string();
}

class PathFacility final : public TableFacility {
public:
    PathFacility() : TableFacility("path") {
        on("resolve_directory", [](AppHandle& app, const Invoke& call) -> Result<Json> {
            auto number = call.args().find("directory");
            if (number == call.args().end() || !number->is_number_integer())
                return invalid_args_error(call.command(), "directory", "expected a directory number");
            auto base = VESSA_TRY(directory(app, number->get<long long>()));
            auto sub = VESSA_TRY(optional_string_arg(call, "path"));
            // The sub path is appended even when it starts with a slash: base "/data" and "/a"
            // give "/data/a". With a missing or empty sub path the base is answered as it is,
            // without normalizing.
            if (sub && !sub->empty())
                return Json(path_join({base.string(), *sub}));
            return Json(base.string());
        });
        on("join", [](AppHandle&, const Invoke& call) -> Result<Json> {
            return Json(path_join(VESSA_TRY(string_list(call, "paths"))));
        });
        on("resolve", [](AppHandle&, const Invoke& call) -> Result<Json> {
            return Json(path_resolve(VESSA_TRY(string_list(call, "paths")), current_directory()));
        });
        on("normalize", [](AppHandle&, const Invoke& call) -> Result<Json> {
            return Json(path_normalize(VESSA_TRY(required_string_arg(call, "path"))));
        });
        on("dirname", [](AppHandle&, const Invoke& call) -> Result<Json> {
            return Json(path_dirname(VESSA_TRY(required_string_arg(call, "path"))));
        });
        on("basename", [](AppHandle&, const Invoke& call) -> Result<Json> {
            auto path = VESSA_TRY(required_string_arg(call, "path"));
            auto ext = VESSA_TRY(optional_string_arg(call, "ext"));
            // An absent ext becomes an empty string, which path_basename takes as nothing to
            // strip.
            return Json(path_basename(path, ext.value_or("")));
        });
        on("extname", [](AppHandle&, const Invoke& call) -> Result<Json> {
            auto path = VESSA_TRY(required_string_arg(call, "path"));
            auto ext = path_extname(path);
            // A path without an extension is answered as an error, not as null or an empty string,
            // so the page's call is rejected.
            if (!ext)
                return make_error("the path " + path + " has no extension");
            return Json(*ext);
        });
        on("is_absolute", [](AppHandle&, const Invoke& call) -> Result<Json> {
            return Json(VESSA_TRY(required_string_arg(call, "path")).starts_with('/'));
        });
    }
};

} // namespace

std::unique_ptr<Facility> path() { return std::make_unique<PathFacility>(); }

} // namespace vessa::builtin
