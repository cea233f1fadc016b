#pragma once

// The desktop file through which the desktop learns that the program handles its URL schemes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/result.h>

namespace vessa::facilities {

struct DesktopEntry {
    std::string name;
    std::string executable;
    std::vector<std::string> schemes;
};

// The file's text: an application entry whose Exec passes the URL (%u) and whose MimeType lists
// "x-scheme-handler/{scheme}" for each scheme.
std::string desktop_entry_text(const DesktopEntry& entry);
// Writes the file (and its folder), replacing an older one.
Result<void> write_desktop_entry(const std::filesystem::path& file, const DesktopEntry& entry);

// Whether a launch argument is a URL the facility raises: one of the schemes (case-insensitive)
// or an https app link.
bool deep_link_matches_scheme(std::string_view url, const std::vector<std::string>& schemes);

} // namespace vessa::facilities
