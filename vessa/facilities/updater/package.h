#pragma once

// The update package: a gzip-compressed tar archive holding exactly one regular file, the
// program, under the program's name. Anything else (another format, a second entry, a folder, a
// link, a path with folders in it) is refused before a byte of it is written anywhere.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <vessa/result.h>

namespace vessa::updater {

// The program's bytes. `max_bytes` bounds the unpacked file as the download's cap bounds the
// archive: the entry's size is checked before anything is allocated for it.
Result<std::vector<std::uint8_t>> unpack_program(std::span<const std::uint8_t> archive, std::string_view program_name,
                                                 std::uint64_t max_bytes);

} // namespace vessa::updater
