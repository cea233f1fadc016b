#pragma once

// A facility: a named family of commands ("plugin:{name}|{command}") with its own state. The
// builder initialises facilities in their registration order when the application is built;
// commands reach a facility only after the capability check passed, together with the scope
// entries the table attaches to that command.

#include <string>
#include <string_view>

#include <vessa/app_handle.h>
#include <vessa/context.h>
#include <vessa/invoke.h>
#include <vessa/result.h>

namespace vessa {

class Facility {
public:
    virtual ~Facility() = default;

    // The facility's name as written in command names: "sql", "fs", "deep-link", ...
    virtual std::string_view name() const = 0;

    // Runs while the application is built, before the window exists. An error stops the build.
    virtual Result<void> initialise(AppHandle&) { return {}; }
    // Runs once the event loop is ready and the window exists, before the setup hook.
    virtual void on_ready(AppHandle&) {}
    // Runs once when the event loop has ended and the windows have closed, on the loop's thread:
    // the place to finish what must not be cut off by the process ending or being replaced.
    virtual void on_exit(AppHandle&) {}

    // Script injected at document start into the top frame of each window, after __VESSA__.
    virtual std::string page_script() const { return {}; }

    // `command` is the part after '|'. The call must be answered exactly once, now or later.
    virtual void invoke(AppHandle& app, std::string_view command, Invoke call, const AllowedCommand& allowed) = 0;
};

} // namespace vessa
