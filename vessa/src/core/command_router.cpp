/*
 * Decides who answers a command. A name with the prefix must be allowed for the calling window
 * before its facility is even looked up, so a window without the grant gets the same refusal
 * whether or not that facility exists.
 */
#include "command_router.h"

#include <exception>

namespace vessa {

Facility* CommandRouter::facility(std::string_view name) const {
    auto it = m_facilities.find(name);
    return it == m_facilities.end() ? nullptr : it->second;
}

void CommandRouter::route(AppHandle& app, Invoke call) const {
    // A copy, because the catch block still needs the name after the call has been moved into a
    // facility.
    const std::string name = call.command();
    // Exceptions stop here: a throwing handler rejects its own call instead of ending the process.
    try {
        if (!name.starts_with("plugin:")) {
            // False from the handler means not found, unless it has answered the call already.
            if ((!m_program || !m_program(app, call)) && !call.answered())
                call.reject(not_found(name));
            return;
        }
        const AllowedCommand* allowed = m_context.find_allowed(call.window_label(), name);
        if (!allowed) {
            call.reject(acl_refusal(name));
            return;
        }
        auto parts = split_facility_command(name);
        Facility* target = parts ? facility(parts->facility) : nullptr;
        if (!target) {
            call.reject(parts ? facility_unavailable(name, parts->facility) : not_found(name));
            return;
        }
        std::string command(parts->command);
        target->invoke(app, command, std::move(call), *allowed);
    } catch (const std::exception& e) {
        if (!call.answered())
            call.reject("Command " + name + " failed: " + e.what());
    }
}

} // namespace vessa
