/*
 * Turns the database name a page gives into a path directly inside the configuration folder, or an
 * error when the name could lead elsewhere.
 */
#include "db_name.h"

#include <string>

namespace vessa::sqldb {

Result<std::filesystem::path> database_file(std::string_view db, const std::filesystem::path& config_folder) {
    constexpr std::string_view prefix = "sqlite:";
    if (!db.starts_with(prefix))
        return make_error("database name must start with \"sqlite:\"");
    std::string_view file = db.substr(prefix.size());
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // end before it.
    const bool bad_char = file.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    // A leading ':' would make SQLite open a special database (":memory:") instead of the file.
    if (file.empty() || bad_char || file == "." || file == ".." || file.find("..") != std::string_view::npos ||
        file.front() == ':' || file.find('%') != std::string_view::npos)
        return make_error("database name must be \"sqlite:\" followed by a bare file name");
    return config_folder / std::string(file);
}

} // namespace vessa::sqldb
