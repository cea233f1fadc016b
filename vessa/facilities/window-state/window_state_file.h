#pragma once

// The saved state of windows, by label, as stored in the window-state file:
//   {"main": {"width": 800, "height": 600, "x": 10, "y": 20, "maximized": false,
//             "visible": true, "decorated": true, "fullscreen": false}}
// Sizes and positions are physical pixels of the window's inner size and outer position.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <vessa/json.h>
#include <vessa/result.h>

namespace vessa::facilities {

struct SavedWindow {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool maximized = false;
    bool visible = true;
    bool decorated = true;
    bool fullscreen = false;
};

using SavedWindows = std::map<std::string, SavedWindow>;

// A missing, unreadable or corrupt file reads as no saved state (and says why in the error).
Result<SavedWindows> read_window_state(const std::filesystem::path& file);
// Writes through a temporary file and a rename, so a crash never leaves half a file behind.
Result<void> write_window_state(const std::filesystem::path& file, const SavedWindows& windows);

SavedWindows window_state_from_json(const Json& document);
Json window_state_to_json(const SavedWindows& windows);

} // namespace vessa::facilities
