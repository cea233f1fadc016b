#pragma once

// The embedded asset store: files of the web client's build output, keyed by their path with a
// leading '/', each stored Brotli-compressed inside the executable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/result.h>

namespace vessa {

class AssetStore {
public:
    // Reads the store from the blob the packer wrote (embedded in the program at link time). The
    // blob is not copied and must outlive the store. A damaged blob is an error.
    static Result<AssetStore> create(std::span<const std::uint8_t> blob);

    bool contains(std::string_view key) const;
    // The decompressed bytes of an asset, or nothing when the key is not in the store (or its
    // bytes do not decompress to the size the packer recorded).
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
    std::vector<std::string> keys() const;
    std::size_t size() const;

    // The app scheme's lookup: the path, then ".html", then "/index.html", then "index.html".
    // `request_path` is the decoded path of the request ("/", "", "/read/a/b"). Returns the key
    // that answers it.
    std::optional<std::string> resolve(std::string_view request_path) const;

private:
    struct Entry {
        std::string_view key;
        std::uint64_t offset = 0;
        std::uint64_t stored_length = 0;
        std::uint64_t original_length = 0;
    };
    const Entry* find(std::string_view key) const;

    std::span<const std::uint8_t> m_blob;
    std::vector<Entry> m_entries; // sorted by key
};

// Content type by file name: scripts as text/javascript, CSS, HTML, JSON, SVG, fonts, images;
// application/octet-stream otherwise.
std::string_view content_type_for_path(std::string_view path);

// The blob that vessa_embed_assets linked into the program. Defined by the source that
// vessa_embed_assets adds; the generated context calls it to fill Context::assets.
std::span<const std::uint8_t> embedded_asset_blob();

} // namespace vessa
