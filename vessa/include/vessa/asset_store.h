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
    // Reads the store from the blob the packer wrote (embedded in the program at link time).
    static Result<AssetStore> create(std::span<const std::uint8_t> blob);

    bool contains(std::string_view key) const;
    // The decompressed bytes of an asset, or nothing when the key is not in the store.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
    std::vector<std::string> keys() const;
    std::size_t size() const;

    // The app scheme's lookup: the path, then ".html", then "/index.html", then "index.html".
    // Returns the key that answers the request path.
    std::optional<std::string> resolve(std::string_view request_path) const;

private:
    struct Entry;
    std::span<const std::uint8_t> m_blob;
    std::vector<std::uint32_t> m_table;  // implementation-defined index
};

// Content type by file name: scripts as text/javascript, CSS, HTML, JSON, SVG, fonts, images;
// application/octet-stream otherwise.
std::string_view content_type_for_path(std::string_view path);

} // namespace vessa
