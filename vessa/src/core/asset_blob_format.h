#pragma once

// Layout of the asset blob, shared by the packer (vessa-pack-assets) and the store.
//
//   offset 0   magic "VSASSET1" (8 bytes)
//   offset 8   entry count (u32), key area size (u32)
//   offset 16  entries, sorted by key bytes, 32 bytes each:
//              key offset in the key area (u32), key length (u32),
//              data offset from the blob's start (u64), stored length (u64), original length (u64)
//   then       the key area (the keys' bytes, back to back)
//   then       the Brotli streams, back to back
//
// All integers are little-endian. Keys are sorted so that a lookup is a binary search.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vessa::asset_blob {

inline constexpr std::string_view MAGIC = "VSASSET1";
inline constexpr std::size_t HEADER_SIZE = 16;
inline constexpr std::size_t ENTRY_SIZE = 32;

inline std::uint64_t read_le(const std::uint8_t* bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint64_t(bytes[i]) << (8 * i);
    return value;
}

template <typename Out>
void write_le(Out& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace vessa::asset_blob
