#pragma once

// The page names a database as "sqlite:{file name}"; the file lives directly in the application's
// configuration folder. Only a bare file name is accepted, so a page cannot reach any other file.

#include <filesystem>
#include <string_view>

#include <vessa/result.h>

namespace vessa::sqldb {

Result<std::filesystem::path> database_file(std::string_view db, const std::filesystem::path& config_folder);

} // namespace vessa::sqldb
