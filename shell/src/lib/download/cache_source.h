#pragma once

// Which URL each cache file was made from. A cache file is named after the last segment of its
// URL, which two URLs can share (two books whose addresses end alike), so the name alone cannot
// tell the page whether the file is the copy of the URL it asks for. Beside every file the
// downloads record the full URL in ".sources/<the same name>" inside the cache folder; the page
// takes a file only when its record names the URL it wants.

#include <filesystem>
#include <string_view>

#include <vessa/result.h>

#include "partial_file.h"

namespace quillmere {

// The record of a cache file: ".sources/<its name>" beside it.
std::filesystem::path cache_source_path(const std::filesystem::path& cache_file);

// Gives a complete download its final name and records the URL it was made from. The old record
// goes first, so that a record never vouches for bytes it was not written for; a failure to write
// the new one leaves the file unrecorded, which the page takes for a miss.
vessa::Result<void> commit_cache_file(PartialFile& file, const std::filesystem::path& cache_file, std::string_view url);

} // namespace quillmere
