/*
 * Keeps native and page listeners in one map, told apart by whether the window label is empty. The
 * methods that touch the map hold the mutex for their whole run, and the two queries return copies
 * that stay usable after it is released. page_message uses no shared state and needs no lock.
 */
#include "event_registry.h"

namespace vessa {

ListenerId EventRegistry::add_native(std::string event, EventListener listener) {
    std::lock_guard lock(m_mutex);
    auto id = m_next++;
    m_entries.emplace(id, Entry{std::move(event), {}, std::move(listener)});
    return id;
}

ListenerId EventRegistry::add_page(std::string window_label, std::string event) {
    std::lock_guard lock(m_mutex);
    auto id = m_next++;
    m_entries.emplace(id, Entry{std::move(event), std::move(window_label), {}});
    return id;
}

bool EventRegistry::remove(ListenerId id, std::string_view window_label) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(id);
    // The label has to match exactly: the default empty label reaches native listeners only, and a
    // page's label only that page's.
    if (it == m_entries.end() || it->second.window_label != window_label)
        return false;
    m_entries.erase(it);
    return true;
}

void EventRegistry::remove_window(std::string_view window_label) {
    // An empty label would match every native listener and erase them all.
    if (window_label.empty())
        return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const auto& item) { return item.second.window_label == window_label; });
}

std::vector<EventListener> EventRegistry::native_listeners(std::string_view event) const {
    std::lock_guard lock(m_mutex);
    std::vector<EventListener> out;
    // Ids rise and the map is ordered by id, so listeners come out in the order they were added.
    for (const auto& [id, entry] : m_entries) {
        if (entry.window_label.empty() && entry.event == event)
            out.push_back(entry.listener);
    }
    return out;
}

std::set<std::string> EventRegistry::listening_windows(std::string_view event) const {
    std::lock_guard lock(m_mutex);
    std::set<std::string> out;
    for (const auto& [id, entry] : m_entries) {
        if (!entry.window_label.empty() && entry.event == event)
            out.insert(entry.window_label);
    }
    return out;
}

std::string EventRegistry::page_message(std::string_view event, const Json& payload) {
    // Invalid UTF-8 in a payload is replaced rather than thrown, so a native emit never fails
    // only because of one bad byte.
    return Json{{"event", std::string(event)}, {"payload", payload}}.dump(-1, ' ', false,
                                                                          Json::error_handler_t::replace);
}

} // namespace vessa
