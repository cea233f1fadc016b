/*
 * Turns a suggested name into one path segment, then finds a free path for it; the second step
 * expects the output of the first, since it joins the name to the folder as it stands.
 */
#include "download_name.h"

#include <system_error>

namespace vessa {

std::string sanitise_download_name(std::string_view suggested) {
    auto slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos)
        suggested = suggested.substr(slash + 1);
    std::string name;
    for (unsigned char c : suggested) {
        bool refused =
            c < 0x20 || c == 0x7f || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        name.push_back(refused ? '_' : static_cast<char>(c));
    }
    auto first = name.find_first_not_of(". ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    // Keep within the usual 255-byte limit of file names, cutting only at a UTF-8 boundary.
    if (name.size() > 200) {
        std::size_t cut = 200;
        // name[cut] is the first byte to go; while it continues a character, the cut moves back. A
        // three-byte character at 199 to 201 gives a cut of 199 and goes whole.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name.empty() ? "download" : name;
}

std::filesystem::path unique_download_path(const std::filesystem::path& folder, std::string_view sanitised) {
    std::string name(sanitised);
    auto dot = name.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    std::error_code ec;
    auto candidate = folder / name;
    // exists follows links and is false for a dangling one, so is_symlink is asked too.
    for (int n = 1; std::filesystem::exists(candidate, ec) || std::filesystem::is_symlink(candidate, ec); ++n)
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
    return candidate;
}

} // namespace vessa
