/*
 * Reads whole files, replaces output files only when their bytes change, and escapes text for
 * quoted literals. write_if_changed compares through read_file, so a target that cannot be read is
 * treated like a missing one and written.
 */
#include "tool_io.h"

#include <fstream>
#include <sstream>

namespace vessa::tools {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    // An empty file sets a failure flag on content, not on file, so it gives an empty string and
    // not nullopt.
    if (file.bad())
        return std::nullopt;
    return std::move(content).str();
}

bool write_if_changed(const std::filesystem::path& path, std::string_view content) {
    if (auto existing = read_file(path); existing && *existing == content)
        return true;
    std::error_code error;
    // A bare file name has no parent to create. A failure here shows up when the temporary file
    // cannot be opened.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    // Written beside the target and renamed, so an interrupted build never leaves half a file
    // that a later build would take as current.
    const auto temporary = path.string() + ".tmp";
    {
        // The block closes the stream before the rename.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!file.good())
            return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

std::string quote_text(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

} // namespace vessa::tools
