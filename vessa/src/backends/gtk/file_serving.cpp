/*
 * Turns a request for a file into an answer plan and the bytes that go with it. asset_url_path()
 * extracts the file path from a URL; serve_scoped_file() checks a path against the scope, maps the
 * file, lets plan_file_answer() decide what to send and has body_bytes() cut the body to that
 * plan. Once the scope check has passed, only the canonical path is used.
 */
#include "file_serving.h"

#include <sys/stat.h>

#include <vessa/asset_store.h>

namespace vessa::gtk {

namespace {

struct MappedFile {
    GMappedFile* file = nullptr;
    ~MappedFile() {
        if (file)
            g_mapped_file_unref(file);
    }
};

GBytes* body_bytes(const FileAnswer& answer, GMappedFile* mapped) {
    GBytes* whole = mapped ? g_mapped_file_get_bytes(mapped) : g_bytes_new(nullptr, 0);
    if (answer.whole_file)
        return whole;
    if (answer.body.size() == 1 && answer.body.front().from_file) {
        const auto& range = answer.body.front().range;
        // The part keeps its own reference to the whole, so dropping ours below leaves the mapping
        // alive and no file data is copied.
        GBytes* part = g_bytes_new_from_bytes(whole, range.first, range.length());
        g_bytes_unref(whole);
        return part;
    }
    // Several ranges: the framing and the requested bytes are copied into one body.
    const auto* data = static_cast<const char*>(g_bytes_get_data(whole, nullptr));
    std::string body;
    body.reserve(answer.body_length());
    for (const auto& piece : answer.body) {
        if (piece.from_file)
            body.append(data + piece.range.first, piece.range.length());
        else
            body.append(piece.text);
    }
    g_bytes_unref(whole);
    return g_bytes_new(body.data(), body.size());
}

} // namespace

Result<std::string> asset_url_path(std::string_view request_path) {
    // For example, "/%2Fhome%2Fa.txt" loses its first slash and decodes to "/home/a.txt", while
    // "/home/a.txt" becomes "home/a.txt" and is refused below.
    if (request_path.starts_with('/'))
        request_path.remove_prefix(1);
    auto decoded = VESSA_TRY(percent_decode(request_path));
    if (!decoded.starts_with('/'))
        return make_error("asset path is not absolute");
    return decoded;
}

Result<ServedFile> serve_scoped_file(const PathScope& scope, std::string_view path, std::string_view range_header,
                                     std::string_view origin) {
    auto canonical = VESSA_TRY(scope.check(path));

    struct stat info {};
    if (::stat(canonical.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return make_error("asset file does not exist");
    MappedFile mapped;
    // An empty file is not mapped: its size counts as 0 and body_bytes() makes an empty body for
    // the null mapping.
    if (info.st_size > 0) {
        GError* error = nullptr;
        mapped.file = g_mapped_file_new(canonical.c_str(), FALSE, &error);
        if (!mapped.file) {
            std::string text = error ? error->message : "unknown error";
            g_clear_error(&error);
            return make_error("asset file cannot be read: " + text);
        }
    }
    // The size is taken from the mapping, which is what is served even if the file changed.
    std::uint64_t size = mapped.file ? g_mapped_file_get_length(mapped.file) : 0;
    ServedFile served;
    served.answer = plan_file_answer(size, range_header, content_type_for_path(canonical.string()), origin);
    // The bytes hold their own reference to the mapping, so they outlive `mapped`, which lets go
    // of its reference on return.
    served.body = body_bytes(served.answer, mapped.file);
    return served;
}

} // namespace vessa::gtk
