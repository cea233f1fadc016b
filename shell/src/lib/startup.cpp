/*
 * Runs the start-up steps one after another and turns the first fatal failure into a message on
 * the error stream and a failure status. Only the context is made on a separate thread, whose
 * lambda stores either the value or the caught error in a local of run_with. The join in
 * run_joined_with_stack lets that local be read afterwards without a lock.
 */
#include "startup.h"

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <pthread.h>

namespace quillmere {

namespace {

// The argument points at the work parameter of run_joined_with_stack, which stays alive because
// that function joins before it returns.
void* run_thread_work(void* argument) {
    auto* work = static_cast<std::function<void()>*>(argument);
    (*work)();
    return nullptr;
}

// Remembers whether init succeeded, so that the destructor destroys only attributes that were
// really initialised.
class ThreadAttributes {
public:
    ThreadAttributes() { m_rc = pthread_attr_init(&m_attributes); }
    ~ThreadAttributes() {
        if (m_rc == 0)
            pthread_attr_destroy(&m_attributes);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    int init_result() const { return m_rc; }
    pthread_attr_t* get() { return &m_attributes; }

private:
    pthread_attr_t m_attributes;
    int m_rc;
};

} // namespace

vessa::Result<void> run_joined_with_stack(std::size_t stack_bytes, std::function<void()> work) {
    ThreadAttributes attributes;
    // The pthread calls return their error number instead of setting errno; rc carries the first
    // failure past the remaining calls to the single error return.
    int rc = attributes.init_result();
    if (rc == 0)
        rc = pthread_attr_setstacksize(attributes.get(), stack_bytes);
    pthread_t thread;
    if (rc == 0)
        rc = pthread_create(&thread, attributes.get(), run_thread_work, &work);
    if (rc != 0)
        return vessa::Error(std::strerror(rc));
    pthread_join(thread, nullptr);
    return {};
}

vessa::Result<void> StartupSteps::run_on_startup_thread(std::function<void()> work) {
    return run_joined_with_stack(STARTUP_THREAD_STACK_BYTES, std::move(work));
}

int run_with(StartupSteps& steps, std::ostream& errors) {
    steps.import_login_shell_environment();

    if (auto created = steps.create_builder(); !created.ok()) {
        errors << "cannot create the application builder: " << created.error().message << '\n';
        return STARTUP_FAILURE_STATUS;
    }

    steps.register_facilities();

    // The context record is built on a thread of its own with a fixed, generous stack, so that
    // building its large nested tables never depends on the stack the main thread happened to get.
    std::optional<vessa::Result<vessa::Context>> context;
    auto started = steps.run_on_startup_thread([&] {
        // Nothing may escape from here: an exception leaving a thread's start function would end
        // the whole process without the message below.
        try {
            context.emplace(steps.generate_context());
        } catch (const std::exception& error) {
            context.emplace(vessa::Error(error.what()));
        } catch (...) {
            context.emplace(vessa::Error("unknown error"));
        }
    });
    if (!started.ok()) {
        errors << "unable to create thread with 8MiB stack: " << started.error().message << '\n';
        return STARTUP_FAILURE_STATUS;
    }
    // The context is still empty when an override of run_on_startup_thread reports success without
    // calling its work.
    if (!context || !context->ok()) {
        std::string reason = context ? context->error().message : "the start-up thread gave no result";
        // One line, whatever the reason holds.
        for (char& c : reason) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        errors << "the generated configuration context failed during creation: " << reason << '\n';
        return STARTUP_FAILURE_STATUS;
    }

    if (auto built = steps.build(context->release_value()); !built.ok()) {
        errors << "error while running the application: " << built.error().message << '\n';
        return STARTUP_FAILURE_STATUS;
    }

    return steps.run_event_loop();
}

} // namespace quillmere
