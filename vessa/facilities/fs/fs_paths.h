#pragma once

// How the file-system facility turns a page's path into the one it opens: an optional base folder
// (the page's directory enum), then canonicalisation and the scope entries of the command. Only
// the canonical path that passed the scope is ever opened.

#include <filesystem>
#include <string_view>

#include <vessa/base_directory.h>
#include <vessa/context.h>
#include <vessa/json.h>
#include <vessa/paths.h>
#include <vessa/result.h>

namespace vessa::fsfac {

// The folder of a directory number (the page's directory enum). Only folders that the application
// has are resolvable; anything else is refused.
Result<std::filesystem::path> base_folder(const Json& base_dir, const AppPaths& paths);

// Resolves `path` against `base_dir` (null for none: the path must then be absolute) and checks it
// against the command's scope.
Result<std::filesystem::path> resolve_in_scope(std::string_view path, const Json& base_dir,
                                               const AllowedCommand& allowed, const AppPaths& paths);

} // namespace vessa::fsfac
