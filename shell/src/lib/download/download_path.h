#pragma once

// Where the two download commands put their files: bare names inside the cache folder
// "quillmere" under the application-data directory. Names come from the page, so anything that
// could reach outside that folder is refused.

#include <filesystem>
#include <string>
#include <string_view>

#include <vessa/paths.h>
#include <vessa/result.h>

namespace quillmere {

enum class FilenameProblem {
    None,
    NoFileNameComponent,
    NotUtf8,
    PathTraversal,
};

FilenameProblem check_download_filename(std::string_view filename);
// The rejection text for a problem other than None.
std::string filename_problem_text(FilenameProblem problem);

// Creates the cache folder (with its parents) when it is missing and returns it.
vessa::Result<std::filesystem::path> ensure_cache_folder(const vessa::AppPaths& paths);

// The full path of the cache file `filename`, after checking the name and creating the folder.
vessa::Result<std::filesystem::path> resolve_download_path(const vessa::AppPaths& paths, std::string_view filename);

} // namespace quillmere
