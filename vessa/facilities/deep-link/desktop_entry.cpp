#include "desktop_entry.h"

#include <fstream>

namespace vessa::facilities {

namespace {

// Quotes an Exec argument as the desktop entry format wants: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash, and '%' doubled so it is not read as a field code.
std::string quote_exec_argument(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string desktop_entry_text(const DesktopEntry& entry) {
    std::string mime;
    for (const auto& scheme : entry.schemes)
        mime += "x-scheme-handler/" + scheme + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + entry.name + "\n"
           "Exec=" + quote_exec_argument(entry.executable) + " %u\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" + mime + "\n";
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
