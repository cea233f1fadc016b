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
    GBytes* body = nullptr;  // owned by the caller
};

// `encoded_path` is the percent-encoded absolute path taken from the URL; it is decoded exactly
// once, canonicalised and checked against the scope. An error names why the file is refused.
Result<ServedFile> serve_scoped_file(const PathScope& scope, std::string_view encoded_path,
                                     std::string_view range_header, std::string_view origin);

} // namespace vessa::gtk
