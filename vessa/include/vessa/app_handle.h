#pragma once

// What the program and the facilities may ask of the running application. Every method is safe
// to call from any thread unless it says otherwise; GTK and WebKit are only touched on the main
// thread, to which the handle hands the work.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/context.h>
#include <vessa/json.h>
#include <vessa/paths.h>
#include <vessa/resource_table.h>
#include <vessa/result.h>

namespace vessa {

struct Event {
    std::string name;
    Json payload;
    std::string source_window; // empty for native emits
};

using ListenerId = std::uint64_t;
using EventListener = std::function<void(const Event&)>;

class AppHandle {
public:
    virtual ~AppHandle() = default;

    virtual const Context& context() const = 0;
    virtual const AppPaths& paths() const = 0;
    // The process's command-line arguments, program name first.
    virtual const std::vector<std::string>& launch_args() const = 0;

    // Sends an event to every web view and to every native listener of that name. Events that a
    // page emits reach only the pages: native listeners hear the native side alone.
    virtual Result<void> emit(std::string_view event, const Json& payload) = 0;
    virtual Result<void> emit_to(std::string_view window_label, std::string_view event, const Json& payload) = 0;
    // Native listeners run on the thread that emitted (page emits: the main thread).
    virtual ListenerId listen(std::string event, EventListener listener) = 0;
    virtual void unlisten(ListenerId id) = 0;

    // Runs work on the main thread, after the current iteration of the loop.
    virtual void run_on_main(std::function<void()> work) = 0;
    // Ends the event loop; run() then returns the code.
    virtual void exit(int code) = 0;

    // Brings a window forward: shown, unminimised and focused. False when no such window exists.
    virtual bool focus_window(std::string_view label) = 0;

    // Opens a URL with the desktop's default handler (the URL opener facility replaces the default).
    virtual Result<void> open_external(std::string_view url) = 0;
    using ExternalOpener = std::function<Result<void>(std::string_view url)>;
    virtual void set_external_opener(ExternalOpener opener) = 0;

    // The asset protocol's address for a file path, one that media elements can load as well.
    virtual std::string convert_file_src(std::string_view path) const = 0;

    // The launch's resources that the page names by number; "plugin:resources|close" closes them.
    ResourceTable& resources() { return m_resources; }

private:
    ResourceTable m_resources;
};

// Starts work on its own thread and forgets it: the command tasks and their blocking parts.
void spawn_task(std::function<void()> work);

} // namespace vessa
