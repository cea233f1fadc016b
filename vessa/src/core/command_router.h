#pragma once

// Routes a checked command call: program commands (no "plugin:" prefix) to the program's invoke
// handler, facility commands through the capability table to their facility.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <vessa/app_handle.h>
#include <vessa/context.h>
#include <vessa/facility.h>
#include <vessa/invoke.h>

namespace vessa {

class CommandRouter {
public:
    using ProgramHandler = std::function<bool(AppHandle&, Invoke&)>;

    CommandRouter(const Context& context, ProgramHandler program) : m_context(context), m_program(std::move(program)) {}

    // Later registrations of the same name replace earlier ones. The router does not own them.
    void add_facility(Facility& facility) { m_facilities[std::string(facility.name())] = &facility; }
    Facility* facility(std::string_view name) const;

    // Answers the call (now or, through the facility or handler, later); never drops it silently.
    void route(AppHandle& app, Invoke call) const;

private:
    const Context& m_context;
    ProgramHandler m_program;
    std::map<std::string, Facility*, std::less<>> m_facilities;
};

} // namespace vessa
