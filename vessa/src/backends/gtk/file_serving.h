#pragma once

// Serving files of the disk within the asset scope, shared by the "asset" scheme and the loopback
// endpoint. Files are mapped, not read: only the pages of the requested ranges are ever loaded.

#include <glib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <vessa/result.h>
#include <vessa/scope.h>

#include "../../core/file_answer.h"

namespace vessa::gtk {

struct ServedFile {
    FileAnswer answer;
    GBytes* body = nullptr; // owned by the caller
};

// `path` is an absolute path, already decoded; it is canonicalised and checked against the scope.
// An error names why the file is refused.
Result<ServedFile> serve_scoped_file(const PathScope& scope, std::string_view path, std::string_view range_header,
                                     std::string_view origin);

// The path of an asset-scheme URL: the percent-encoded path after the host's '/', decoded once.
Result<std::string> asset_url_path(std::string_view request_path);

} // namespace vessa::gtk
