#include "desktop_entry.h"

#include <fstream>

namespace vessa::facilities {

namespace {

// Characters that make the desktop entry format want an argument quoted.
constexpr std::string_view reserved_characters = " \t\n\"'\\><~|&;$*?#()`";

// The program's path as an Exec argument. A path without reserved characters goes as it is, which
// every launcher reads, the simplest among them splitting the line at blanks. Otherwise it is
// quoted as the format says: in double quotes, with '"', '`', '$' and '\' escaped by a backslash.
// Either way '%' is doubled so that it is not read as a field code.
std::string exec_argument(std::string_view text) {
    const bool quoted = text.find_first_of(reserved_characters) != std::string_view::npos;
    std::string out = quoted ? "\"" : "";
    for (char c : text) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return quoted ? out + "\"" : out;
}

// A value of the file as its string type wants it: backslashes doubled, and the control
// characters that the format escapes written as escapes.
std::string string_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string desktop_entry_text(const DesktopEntry& entry) {
    std::string mime;
    for (const auto& scheme : entry.schemes)
        mime += "x-scheme-handler/" + scheme + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           entry.name +
           "\n"
           "Exec=" +
           string_value(exec_argument(entry.executable)) +
           " %u\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" +
           mime + "\n";
}

Result<void> write_desktop_entry(const std::filesystem::path& file, const DesktopEntry& entry) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const auto temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << desktop_entry_text(entry);
        if (!out)
            return make_error("failed to write the desktop file " + file.string());
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec)
        return make_error("failed to write the desktop file " + file.string() + ": " + ec.message());
    return {};
}

} // namespace vessa::facilities
