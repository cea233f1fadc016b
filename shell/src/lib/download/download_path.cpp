/*
 * Turns a file name given by the page into a path inside the cache folder. check_download_filename
 * classifies the name with the help of last_component and is_valid_utf8, filename_problem_text
 * words the refusal, and resolve_download_path joins the name to the folder from
 * ensure_cache_folder once the check has passed. No state is kept; the one side effect is the
 * creation of the folder.
 */
#include "download_path.h"

#include <optional>
#include <system_error>
#include <vector>

namespace quillmere {

namespace {

constexpr std::string_view CACHE_FOLDER = "quillmere";

// The last ordinary component of `filename` read as a '/'-separated path: empty parts (so a
// trailing '/') and "." parts are skipped, and ".." is not an ordinary component.
std::optional<std::string_view> last_component(std::string_view filename) {
    std::optional<std::string_view> last;
    std::size_t start = 0;
    // The bound is inclusive so that an empty name or a trailing '/' still yields its last, empty
    // part; start then becomes size + 1 and the loop ends. "a/b/./" gives the parts "a", "b", "."
    // and "", of which "b" is the last one kept.
    while (start <= filename.size()) {
        std::size_t end = filename.find('/', start);
        if (end == std::string_view::npos)
            end = filename.size();
        std::string_view part = filename.substr(start, end - start);
        if (!part.empty() && part != ".")
            last = part;
        start = end + 1;
    }
    // Judged after the loop, so just a final ".." counts: "a/.." has no component, while "../a"
    // has "a" and is refused later as not bare.
    if (!last || *last == "..")
        return std::nullopt;
    return last;
}

// Decodes each sequence to its code point instead of merely matching bit patterns, because the
// range rules below need the value.
bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            // minimum is the smallest code point that needs a sequence of this length; a smaller
            // result means an overlong form. The bytes C0 AF decode to 0x2F, a '/', which is below
            // 0x80 and so refused.
            extra = 1, code = byte & 0x1F, minimum = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2, code = byte & 0x0F, minimum = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3, code = byte & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= text.size())
                return false;
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes 0x03 << 6 |
            // 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

FilenameProblem check_download_filename(std::string_view filename) {
    auto component = last_component(filename);
    if (!component)
        return FilenameProblem::NoFileNameComponent;
    // Only the component is tested, and before the traversal rules, so "x/" followed by a bad byte
    // reports NotUtf8. A name that passes every check is its own component and thus valid as a
    // whole.
    if (!is_valid_utf8(*component))
        return FilenameProblem::NotUtf8;
    // The component is a slice of filename, so equal sizes mean that nothing was stripped and the
    // name holds no '/'. "./a" has the component "a", 1 byte against 3, and is refused.
    bool bare = component->size() == filename.size();
    // The ".." test covers the whole text, so a harmless-looking "a..b" is refused as well.
    if (!bare || filename.find("..") != std::string_view::npos || filename.starts_with('/') ||
        filename.starts_with('\\'))
        return FilenameProblem::PathTraversal;
    return FilenameProblem::None;
}

std::string filename_problem_text(FilenameProblem problem) {
    switch (problem) {
    case FilenameProblem::NoFileNameComponent: return "Invalid filename: cannot extract file name component";
    case FilenameProblem::NotUtf8: return "Invalid filename: contains non-UTF8 characters";
    case FilenameProblem::PathTraversal: return "Invalid filename: potential path traversal detected";
    case FilenameProblem::None: break;
    }
    return {};
}

vessa::Result<std::filesystem::path> ensure_cache_folder(const vessa::AppPaths& paths) {
    if (paths.app_data.empty())
        return vessa::Error("Failed to get app data directory: app_data_dir() returned None");
    auto folder = paths.app_data / CACHE_FOLDER;
    // create_directories makes each folder with mode 0777, which the umask then narrows.
    std::error_code error;
    // A folder that already exists is no error here, so this can run before every download.
    std::filesystem::create_directories(folder, error);
    if (error)
        return vessa::Error("Failed to create directory: " + error.message());
    return folder;
}

vessa::Result<std::filesystem::path> resolve_download_path(const vessa::AppPaths& paths, std::string_view filename) {
    // Checked first, so a refused name creates no folder.
    if (auto problem = check_download_filename(filename); problem != FilenameProblem::None)
        return vessa::Error(filename_problem_text(problem));
    auto folder = VESSA_TRY(ensure_cache_folder(paths));
    return folder / std::filesystem::path(std::string(filename));
}

} // namespace quillmere
