#pragma once

// The application builder and the running application.
//
//   vessa::Builder builder;                         // fresh per-launch invoke key
//   builder.facility(std::make_unique<...>());      // in the order they must initialise
//   builder.invoke_handler(app_invoke_handler);
//   builder.setup(register_deep_link_handler);
//   auto app = builder.build(std::move(context));   // initialises the facilities
//   return app->run();                              // the loop's exit code

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/context.h>
#include <vessa/facility.h>
#include <vessa/invoke.h>
#include <vessa/result.h>

namespace vessa {

// The program's own command handler: returns false when the name is not one of its commands
// (the framework then rejects with "Command {name} not found"). May move from `call`.
using InvokeHandler = std::function<bool(AppHandle&, Invoke& call)>;
using SetupHook = std::function<Result<void>(AppHandle&)>;

class Application {
public:
    virtual ~Application() = default;
    virtual AppHandle& handle() = 0;
    // Marks the calling thread as the loop's thread and runs the loop. On the loop's first
    // iteration: the windows of the context are created, then facilities' on_ready, then the
    // setup hook ("Failed to setup app: " and the error stop the program).
    virtual int run() = 0;
};

class Builder {
public:
    // Fails only when the system's entropy source cannot give the invoke key.
    static Result<Builder> create();

    Builder& facility(std::unique_ptr<Facility> facility);
    Builder& invoke_handler(InvokeHandler handler);
    Builder& setup(SetupHook hook);

    // Checks the web view, initialises the facilities in order and prepares the windows.
    Result<std::unique_ptr<Application>> build(Context context, int argc, char** argv);

    const std::string& invoke_key() const { return m_invoke_key; }

private:
    Builder() = default;
    std::string m_invoke_key;
    std::vector<std::unique_ptr<Facility>> m_facilities;
    InvokeHandler m_invoke_handler;
    SetupHook m_setup;
};

// 16 bytes from the system's entropy source written as 20 characters of Z85.
Result<std::string> make_invoke_key();
std::string z85_encode(std::span<const std::uint8_t> bytes);

} // namespace vessa
