#pragma once

// The path facility's text operations on POSIX paths, as the page's path API expects them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vessa::builtin {

std::string path_normalize(std::string_view path);
std::string path_join(const std::vector<std::string>& parts);
// Joins from the right until an absolute part; relative results start at `cwd`.
std::string path_resolve(const std::vector<std::string>& parts, std::string_view cwd);
std::string path_dirname(std::string_view path);
// The last segment, without `ext` when it ends with it.
std::string path_basename(std::string_view path, std::string_view ext = {});
// The extension without its dot; none when the last segment has no extension.
std::optional<std::string> path_extname(std::string_view path);

} // namespace vessa::builtin
