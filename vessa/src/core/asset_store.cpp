/*
 * Serves files from one read-only block of memory that holds a sorted index and Brotli streams.
 * create() checks the header and each index entry once, so the later lookups and reads can use
 * offsets and lengths without testing them again. A request usually passes through resolve(),
 * which turns a URL path into a stored key, then get(), which decompresses that entry, while
 * content_type_for_path() picks the type from the name. The store does not copy the block: its
 * keys and data point into it, so the block must outlive the store.
 */
#include <vessa/asset_store.h>

#include <algorithm>
#include <array>
#include <cctype>

#include <brotli/decode.h>

#include "asset_blob_format.h"

namespace vessa {

Result<AssetStore> AssetStore::create(std::span<const std::uint8_t> blob) {
    using namespace asset_blob;
    // The size test comes first, since the magic and the two counts are read from these 16 bytes.
    if (blob.size() < HEADER_SIZE || std::string_view(reinterpret_cast<const char*>(blob.data()), 8) != MAGIC)
        return Error("The asset blob has no asset-store header");
    const std::uint64_t count = read_le(blob.data() + 8, 4);
    const std::uint64_t keys_size = read_le(blob.data() + 12, 4);
    const std::uint64_t keys_start = HEADER_SIZE + count * ENTRY_SIZE;
    // Both counts come from 32-bit fields, so this 64-bit sum cannot wrap. Two entries and 20 key
    // bytes need 16 + 64 + 20 = 100 bytes at least.
    if (keys_start + keys_size > blob.size())
        return Error("The asset blob is truncated");

    AssetStore store;
    store.m_blob = blob;
    // Reserving only after the size check keeps count within what the blob can really hold.
    store.m_entries.reserve(count);
    const char* key_area = reinterpret_cast<const char*>(blob.data() + keys_start);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* raw = blob.data() + HEADER_SIZE + i * ENTRY_SIZE;
        const std::uint64_t key_offset = read_le(raw, 4);
        const std::uint64_t key_length = read_le(raw + 4, 4);
        Entry entry;
        entry.offset = read_le(raw + 8, 8);
        entry.stored_length = read_le(raw + 16, 8);
        entry.original_length = read_le(raw + 24, 8);
        // The stored length is compared with the space left after offset, not added to it, because
        // the sum of two 64-bit values could wrap. The offset test must come first so that the
        // subtraction cannot go below zero.
        if (key_offset + key_length > keys_size || entry.offset > blob.size() ||
            entry.stored_length > blob.size() - entry.offset)
            return Error("The asset blob has an entry outside its bounds");
        entry.key = std::string_view(key_area + key_offset, key_length);
        // find() needs ascending keys. The strict comparison also refuses a duplicate, of which a
        // binary search could reach just one.
        if (!store.m_entries.empty() && !(store.m_entries.back().key < entry.key))
            return Error("The asset blob's keys are not sorted");
        store.m_entries.push_back(entry);
    }
    return store;
}

const AssetStore::Entry* AssetStore::find(std::string_view key) const {
    // lower_bound gives the first key not less than the wanted one, which may be a different,
    // larger key; hence the equality test that follows.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& entry, std::string_view k) { return entry.key < k; });
    if (it == m_entries.end() || it->key != key)
        return nullptr;
    return &*it;
}

bool AssetStore::contains(std::string_view key) const { return find(key) != nullptr; }

// nullopt stands for an unknown key as well as for data that does not decode to exactly the
// recorded length. A caller that must tell them apart can ask contains() first.
std::optional<std::vector<std::uint8_t>> AssetStore::get(std::string_view key) const {
    const Entry* entry = find(key);
    if (!entry)
        return std::nullopt;
    std::vector<std::uint8_t> out(entry->original_length);
    // decoded goes in as the buffer's capacity and comes back as the number of bytes written, so a
    // stream shorter than recorded is caught by comparing it with out.size().
    std::size_t decoded = out.size();
    // An empty file is stored as an empty stream or as Brotli's one-byte empty stream; both decode
    // to nothing, and the buffer call below needs a non-null output pointer.
    if (out.empty()) {
        std::uint8_t scratch = 0;
        decoded = 0;
        if (entry->stored_length == 0)
            return out;
        if (BrotliDecoderDecompress(entry->stored_length, m_blob.data() + entry->offset, &decoded, &scratch) !=
                BROTLI_DECODER_RESULT_SUCCESS ||
            decoded != 0)
            return std::nullopt;
        return out;
    }
    if (BrotliDecoderDecompress(entry->stored_length, m_blob.data() + entry->offset, &decoded, out.data()) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        decoded != out.size())
        return std::nullopt;
    return out;
}

std::vector<std::string> AssetStore::keys() const {
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.emplace_back(entry.key);
    return result;
}

std::size_t AssetStore::size() const { return m_entries.size(); }

// Tries the exact key, then ".html", then a folder's index, and last the root index. "about" tries
// "/about", "/about.html", "/about/index.html" and "/index.html". The last step means an unknown
// path gets the start page, which suits pages that do their own routing; nullopt is left for a
// store without "/index.html".
std::optional<std::string> AssetStore::resolve(std::string_view request_path) const {
    if (!request_path.empty() && request_path.front() == '/')
        request_path.remove_prefix(1);
    if (request_path.empty())
        request_path = "index.html";

    // Stored keys are looked up with one leading slash, so "a.js" and "/a.js" lead to the same
    // key.
    std::string key = "/";
    key.append(request_path);
    if (contains(key))
        return key;
    if (std::string with_html = key + ".html"; contains(with_html))
        return with_html;
    // "/embed/" and "/embed" both look for "/embed/index.html".
    std::string folder = key;
    if (folder.back() != '/')
        folder.push_back('/');
    if (std::string with_index = folder + "index.html"; contains(with_index))
        return with_index;
    if (contains("/index.html"))
        return std::string("/index.html");
    return std::nullopt;
}

namespace {

struct TypeByExtension {
    std::string_view extension;
    std::string_view type;
};

// Must stay sorted by extension, in lower case: content_type_for_path() searches it by halves, and
// an entry out of place may not be found.
constexpr std::array CONTENT_TYPES = {
    TypeByExtension{"aac", "audio/aac"},
    TypeByExtension{"avif", "image/avif"},
    TypeByExtension{"bmp", "image/bmp"},
    TypeByExtension{"css", "text/css"},
    TypeByExtension{"epub", "application/epub+zip"},
    TypeByExtension{"flac", "audio/flac"},
    TypeByExtension{"gif", "image/gif"},
    TypeByExtension{"htm", "text/html"},
    TypeByExtension{"html", "text/html"},
    TypeByExtension{"ico", "image/x-icon"},
    TypeByExtension{"jpeg", "image/jpeg"},
    TypeByExtension{"jpg", "image/jpeg"},
    TypeByExtension{"js", "text/javascript"},
    TypeByExtension{"json", "application/json"},
    TypeByExtension{"m4a", "audio/mp4"},
    TypeByExtension{"m4v", "video/x-m4v"},
    TypeByExtension{"map", "application/json"},
    TypeByExtension{"md", "text/markdown"},
    TypeByExtension{"mjs", "text/javascript"},
    TypeByExtension{"mov", "video/quicktime"},
    TypeByExtension{"mp3", "audio/mpeg"},
    TypeByExtension{"mp4", "video/mp4"},
    TypeByExtension{"oga", "audio/ogg"},
    TypeByExtension{"ogg", "audio/ogg"},
    TypeByExtension{"ogv", "video/ogg"},
    TypeByExtension{"opus", "audio/opus"},
    TypeByExtension{"otf", "font/otf"},
    TypeByExtension{"pdf", "application/pdf"},
    TypeByExtension{"png", "image/png"},
    TypeByExtension{"svg", "image/svg+xml"},
    TypeByExtension{"ttf", "font/ttf"},
    TypeByExtension{"txt", "text/plain"},
    TypeByExtension{"wasm", "application/wasm"},
    TypeByExtension{"wav", "audio/wav"},
    TypeByExtension{"webm", "video/webm"},
    TypeByExtension{"webmanifest", "application/manifest+json"},
    TypeByExtension{"webp", "image/webp"},
    TypeByExtension{"woff", "font/woff"},
    TypeByExtension{"woff2", "font/woff2"},
    TypeByExtension{"xml", "application/xml"},
};

} // namespace

std::string_view content_type_for_path(std::string_view path) {
    constexpr std::string_view fallback = "application/octet-stream";
    const auto slash = path.find_last_of('/');
    // The directory part is cut off first, so the dot in "/v1.2/readme" is not taken for an
    // extension and the fallback applies.
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return fallback;
    std::string extension(name.substr(dot + 1));
    // "LOGO.PNG" is matched as "png". The character is taken as unsigned because std::tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it =
        std::lower_bound(CONTENT_TYPES.begin(), CONTENT_TYPES.end(), extension,
                         [](const TypeByExtension& entry, const std::string& ext) { return entry.extension < ext; });
    if (it == CONTENT_TYPES.end() || it->extension != extension)
        return fallback;
    return it->type;
}

} // namespace vessa
