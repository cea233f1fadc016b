#pragma once

// The start-up sequence, written against its steps so that every failure path can be run on its
// own: the program's real steps live in run.cpp, tests pass their own.

#include <cstddef>
#include <functional>
#include <iosfwd>

#include <vessa/context.h>
#include <vessa/result.h>

namespace quillmere {

inline constexpr int STARTUP_FAILURE_STATUS = 101;
inline constexpr std::size_t STARTUP_THREAD_STACK_BYTES = 8 * 1024 * 1024;

class StartupSteps {
public:
    virtual ~StartupSteps() = default;

    // Its outcome is ignored: start-up goes on with whatever PATH it leaves.
    virtual void import_login_shell_environment() = 0;
    // Fails only when the invoke key cannot be made.
    virtual vessa::Result<void> create_builder() = 0;
    // The facilities in their order, the command dispatcher and the setup hook.
    virtual void register_facilities() = 0;
    // Runs `work` on a new thread with an 8 MiB stack and waits for it. The error is the system's
    // reason when the thread cannot be created.
    virtual vessa::Result<void> run_on_startup_thread(std::function<void()> work);
    // Called on the start-up thread.
    virtual vessa::Result<vessa::Context> generate_context() = 0;
    virtual vessa::Result<void> build(vessa::Context context) = 0;
    // Runs the event loop on the calling thread and gives its exit code.
    virtual int run_event_loop() = 0;
};

// Runs `work` on a new thread with a stack of `stack_bytes` and joins it.
vessa::Result<void> run_joined_with_stack(std::size_t stack_bytes, std::function<void()> work);

// Runs the seven steps in order and gives the process's exit code: the loop's, or
// STARTUP_FAILURE_STATUS after writing the reason to `errors`.
int run_with(StartupSteps& steps, std::ostream& errors);

} // namespace quillmere
