#pragma once

// The program's icon as raw pixels: 256 x 256, 8-bit RGBA, row by row.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <vessa/result.h>

namespace vessa::tools {

inline constexpr int ICON_SIZE = 256;

// Reads a PNG and scales it to the icon's size.
Result<std::vector<std::uint8_t>> icon_from_png(const std::filesystem::path& png);
// A plain square in the brand colour, for builds that have no icon file yet.
std::vector<std::uint8_t> placeholder_icon();

} // namespace vessa::tools
