/*
 * Converts window records to and from JSON and keeps them in a file. Reading is strict about the
 * document, which must be a JSON object, but lenient about its contents: unusable entries are
 * skipped and unusable members keep their defaults. Writing replaces the file as a whole and
 * reports failures as errors.
 */
#include "window_state_file.h"

#include <fstream>
#include <sstream>

namespace vessa::facilities {

namespace {

// Leaves `out` untouched when the key is missing or has the wrong type, so the caller's default
// stands. For a bool, 1 is not accepted as true; for an int, 500 is read but 500.0 and "500" are
// not.
template <typename T>
void read_member(const Json& object, const char* key, T& out) {
    auto it = object.find(key);
    if (it == object.end())
        return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean())
            out = it->get<bool>();
    } else {
        if (it->is_number_integer())
            out = static_cast<T>(it->get<long long>());
    }
}

} // namespace

SavedWindows window_state_from_json(const Json& document) {
    SavedWindows windows;
    if (!document.is_object())
        return windows;
    for (const auto& [label, value] : document.items()) {
        if (!value.is_object())
            continue;
        // A new record for each label, so nothing carries over from the window before.
        SavedWindow saved;
        read_member(value, "width", saved.width);
        read_member(value, "height", saved.height);
        read_member(value, "x", saved.x);
        read_member(value, "y", saved.y);
        read_member(value, "maximized", saved.maximized);
        read_member(value, "visible", saved.visible);
        read_member(value, "decorated", saved.decorated);
        read_member(value, "fullscreen", saved.fullscreen);
        windows[label] = saved;
    }
    return windows;
}

Json window_state_to_json(const SavedWindows& windows) {
    Json document = Json::object();
    for (const auto& [label, saved] : windows) {
        document[label] = {{"width", saved.width},
                           {"height", saved.height},
                           {"x", saved.x},
                           {"y", saved.y},
                           {"maximized", saved.maximized},
                           {"visible", saved.visible},
                           {"decorated", saved.decorated},
                           {"fullscreen", saved.fullscreen}};
    }
    return document;
}

Result<SavedWindows> read_window_state(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return make_error("no window state at " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off; bad text comes back as a discarded value,
    // tested next.
    auto document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return make_error("the window state in " + file.string() + " is not valid JSON; it is ignored");
    return window_state_from_json(document);
}

Result<void> write_window_state(const std::filesystem::path& file, const SavedWindows& windows) {
    std::error_code ec;
    // The error is not checked here, since a folder that could not be made shows up when the
    // temporary file fails to open.
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temporary = file;
    temporary += ".tmp";
    {
        // The inner scope closes the stream before the rename. An early return leaves the previous
        // state file as it was.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return make_error("cannot write " + temporary.string());
        out << window_state_to_json(windows).dump(2);
        if (!out.flush())
            return make_error("cannot write " + temporary.string());
    }
    // Both names are in the same folder, so the rename stays within one file system.
    std::filesystem::rename(temporary, file, ec);
    if (ec)
        return make_error("cannot replace " + file.string() + ": " + ec.message());
    return {};
}

} // namespace vessa::facilities
