/*
 * Supplies the real start-up steps and the process's way out. run_with drives ProgramStartup
 * through them: create_builder fills m_builder, register_facilities and build then use it, and
 * build fills m_app for run_event_loop. Out of that order a step would dereference an empty
 * member. After run_with returns, run looks for a pending relaunch before it exits.
 */
#include "run.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include <vessa/builder.h>
#include <vessa/facilities.h>
#include <vessa/facilities/updater.h>

#include "dispatcher.h"
#include "launch_urls.h"
#include "login_shell.h"
#include "startup.h"

namespace quillmere {

namespace {

class ProgramStartup final : public StartupSteps {
public:
    ProgramStartup(int argc, char** argv) : m_argc(argc), m_argv(argv) {}

    // Runs before the start-up thread exists, since changing the environment must not race with
    // another thread reading it.
    void import_login_shell_environment() override { (void)import_login_shell_path(); }

    vessa::Result<void> create_builder() override {
        m_builder.emplace(VESSA_TRY(vessa::Builder::create()));
        return {};
    }

    void register_facilities() override {
        namespace f = vessa::facilities;
        // The single-instance facility comes first: a second launch hands over its arguments and
        // ends before any other facility starts.
        m_builder->facility(f::single_instance(on_second_instance))
            .facility(f::opener())
            .facility(f::sql())
            .facility(f::http())
            .facility(f::shell())
            .facility(f::fs())
            .facility(f::web_auth())
            .invoke_handler(app_invoke_handler)
            .facility(f::deep_link())
            .facility(f::window_state(".window-state.json", f::WindowStateFlags::All))
            .facility(f::updater())
            .setup(register_deep_link_handler);
    }

    // The leading :: picks the global function; without it the name would find this member and
    // recurse without end.
    vessa::Result<vessa::Context> generate_context() override { return ::generate_context(); }

    vessa::Result<void> build(vessa::Context context) override {
        m_app = VESSA_TRY(m_builder->build(std::move(context), m_argc, m_argv));
        return {};
    }

    int run_event_loop() override { return m_app->run(); }

private:
    int m_argc;
    char** m_argv;
    std::optional<vessa::Builder> m_builder;
    std::unique_ptr<vessa::Application> m_app;
};

} // namespace

void run(int argc, char** argv) {
    // std::exit does not unwind this frame, so the destructors of steps, m_app and m_builder do
    // not run.
    ProgramStartup steps(argc, argv);
    int code = run_with(steps, std::cerr);
    // An installed update asked for the loop to end; the new program takes this process over.
    if (auto executable = vessa::updater::take_relaunch_request()) {
        // A return from this call is treated as a failed restart, and the process then ends with
        // the code from run_with.
        auto failed = vessa::updater::exec_relaunch(*executable);
        std::cerr << "[updater] the update is installed but the program could not restart: " << failed.message << '\n';
    }
    std::fflush(stdout);
    std::exit(code);
}

} // namespace quillmere
