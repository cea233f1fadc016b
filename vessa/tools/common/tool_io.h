#pragma once

// File helpers shared by the build tools.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vessa::tools {

std::optional<std::string> read_file(const std::filesystem::path& path);
// Writes only when the content differs from what is there, so that an unchanged output does not
// make the build recompile or relink what depends on it. False when writing fails.
bool write_if_changed(const std::filesystem::path& path, std::string_view content);
// The text with '\' and '"' escaped, for a quoted string in an assembler or C++ source.
std::string quote_text(std::string_view text);

} // namespace vessa::tools
