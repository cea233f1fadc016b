#pragma once

// Who listens to which event: native listeners (called on the emitting thread) and page listeners
// (by window label, so an emit evaluates script only in the pages that listen). Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/app_handle.h>

namespace vessa {

class EventRegistry {
public:
    ListenerId add_native(std::string event, EventListener listener);
    ListenerId add_page(std::string window_label, std::string event);
    // Removes either kind; a page can only remove its own listeners.
    bool remove(ListenerId id, std::string_view window_label = {});
    // Drops every page listener of a window, whose page has gone (reloaded or navigated).
    void remove_window(std::string_view window_label);

    // Copies, so that listeners run without the lock and may listen or unlisten themselves.
    std::vector<EventListener> native_listeners(std::string_view event) const;
    // Labels of the windows with at least one page listener for the event.
    std::set<std::string> listening_windows(std::string_view event) const;

    // Encodes the event as the page's dispatch function reads it: {"event": ..., "payload": ...}.
    static std::string page_message(std::string_view event, const Json& payload);

private:
    struct Entry {
        std::string event;
        std::string window_label; // empty for native listeners
        EventListener listener;
    };
    mutable std::mutex m_mutex;
    ListenerId m_next = 1;
    std::map<ListenerId, Entry> m_entries;
};

// Implemented by the back end's application handle: how the event facility reaches the registry.
class EventHub {
public:
    virtual ~EventHub() = default;
    virtual EventRegistry& events() = 0;
    // An event that a page emitted: it reaches the pages that listen, never a native listener, so
    // page script cannot pose as the system (a forged "deep-link://new-url", say).
    virtual Result<void> emit_from_page(std::string_view event, const Json& payload) = 0;
};

inline EventRegistry* event_registry(AppHandle& app) {
    auto* hub = dynamic_cast<EventHub*>(&app);
    return hub ? &hub->events() : nullptr;
}

} // namespace vessa
