#pragma once

// Rules that WebKit applies to every load, knowing which frame the load is for: the main frame
// shows documents of the app origin only, so no outside page ever runs where the bridge's script
// is. A network load of another document into the main frame is stopped before its request is
// sent; the window then hands web addresses to the system browser (WebWindow::on_load_failed).
// Frames are not touched: they may show outside pages, which never get the bridge.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

namespace vessa::gtk {

// The rules in WebKit's content-rule format.
std::string navigation_rules_json();

// Compiles the rules into a store in `store_folder` and adds them to `content`. Waits for the
// compiler, so that no page loads before the rules hold. False (with a line on standard error)
// when they could not be compiled; the window's response check still keeps other pages out then,
// but only after their request was sent.
bool install_navigation_rules(WebKitUserContentManager* content, const std::filesystem::path& store_folder);

} // namespace vessa::gtk
