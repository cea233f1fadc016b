#pragma once

// File names for downloads that a page starts: whatever name the page suggests, the file lands
// directly in the download folder, never over an existing file.

#include <filesystem>
#include <string>
#include <string_view>

namespace vessa {

// The last path segment with control characters, separators and characters that desktops
// refuse replaced by '_'; leading dots and trailing blanks removed; "download" when nothing is left.
std::string sanitise_download_name(std::string_view suggested);

// "name.ext", else "name (1).ext", "name (2).ext", ... : the first that does not exist in `folder`.
std::filesystem::path unique_download_path(const std::filesystem::path& folder, std::string_view sanitised);

} // namespace vessa
