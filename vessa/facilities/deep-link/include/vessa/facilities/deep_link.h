#pragma once

// The program's side of the deep-link facility. URLs reach the program on its first launch (its
// arguments) and later through whatever hands them over (a second launch); the facility raises
// them as "deep-link://new-url" with a list of URLs, but only once something listens, so that a
// URL that arrives before the web client and the setup hook are ready is not lost.

#include <string>
#include <vector>

#include <vessa/app_handle.h>

namespace vessa::facilities {

inline constexpr const char* deep_link_event = "deep-link://new-url";

// Hands URLs to the facility: remembered as the current URLs and raised as the event (buffered
// until a listener is installed). Any thread.
void deep_link_handle_urls(AppHandle& app, const std::vector<std::string>& urls);

// Installs a native listener of "deep-link://new-url" and releases what was buffered to it.
ListenerId deep_link_listen(AppHandle& app, EventListener listener);

} // namespace vessa::facilities
