#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "startup.h"

namespace quillmere {
namespace {

struct Failures {
    bool builder = false;
    bool thread = false;
    bool context = false;
    bool context_throws = false;
    bool build = false;
};

class RecordingSteps final : public StartupSteps {
public:
    explicit RecordingSteps(Failures failures = {}) : m_failures(failures) {}

    void import_login_shell_environment() override { m_steps.emplace_back("import"); }
    vessa::Result<void> create_builder() override {
        m_steps.emplace_back("builder");
        if (m_failures.builder)
            return vessa::Error("the entropy source failed");
        return {};
    }
    void register_facilities() override { m_steps.emplace_back("facilities"); }
    vessa::Result<void> run_on_startup_thread(std::function<void()> work) override {
        m_steps.emplace_back("thread");
        if (m_failures.thread)
            return vessa::Error("Resource temporarily unavailable");
        return StartupSteps::run_on_startup_thread(std::move(work));
    }
    vessa::Result<vessa::Context> generate_context() override {
        m_steps.emplace_back("context");
        m_context_thread = std::this_thread::get_id();
        if (m_failures.context_throws)
            throw std::runtime_error("out of memory");
        if (m_failures.context)
            return vessa::Error("capability \"main\" names an unknown permission\nsecond line");
        vessa::Context context;
        context.product_name = "Quillmere";
        return context;
    }
    vessa::Result<void> build(vessa::Context context) override {
        m_steps.push_back("build:" + context.product_name);
        if (m_failures.build)
            return vessa::Error("the web view is missing");
        return {};
    }
    int run_event_loop() override {
        m_steps.emplace_back("loop");
        return 7;
    }

    std::vector<std::string> m_steps;
    std::thread::id m_context_thread;

private:
    Failures m_failures;
};

struct StartupCase {
    const char* name;
    Failures failures;
    std::vector<std::string> steps;
    int status;
    std::string errors;
};

TEST(Startup, runs_the_steps_in_order_and_stops_at_the_first_failure_with_status_101) {
    const std::vector<std::string> all = {"import",  "builder",         "facilities", "thread",
                                          "context", "build:Quillmere", "loop"};
    const StartupCase cases[] = {
        {"every step succeeds: the loop's code", {}, all, 7, ""},
        {"the builder cannot be created",
         {.builder = true},
         {"import", "builder"},
         101,
         "cannot create the application builder: the entropy source failed\n"},
        {"the start-up thread cannot be created",
         {.thread = true},
         {"import", "builder", "facilities", "thread"},
         101,
         "unable to create thread with 8MiB stack: Resource temporarily unavailable\n"},
        {"the configuration fails on its thread, reported on one line",
         {.context = true},
         {"import", "builder", "facilities", "thread", "context"},
         101,
         "the generated configuration context failed during creation: capability \"main\" names an unknown "
         "permission second line\n"},
        {"the configuration throws on its thread",
         {.context_throws = true},
         {"import", "builder", "facilities", "thread", "context"},
         101,
         "the generated configuration context failed during creation: out of memory\n"},
        {"building the application fails",
         {.build = true},
         {"import", "builder", "facilities", "thread", "context", "build:Quillmere"},
         101,
         "error while running the application: the web view is missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSteps steps(c.failures);
        std::ostringstream errors;
        EXPECT_EQ(run_with(steps, errors), c.status);
        EXPECT_EQ(steps.m_steps, c.steps);
        EXPECT_EQ(errors.str(), c.errors);
    }
}

TEST(Startup, builds_the_configuration_on_another_thread_than_the_loop) {
    RecordingSteps steps;
    std::ostringstream errors;
    ASSERT_EQ(run_with(steps, errors), 7);
    EXPECT_NE(steps.m_context_thread, std::this_thread::get_id());
}

TEST(StartupThread, runs_the_work_on_a_joined_thread_with_at_least_an_8_mib_stack) {
    std::size_t stack = 0;
    std::atomic<bool> finished = false;
    auto ran = run_joined_with_stack(STARTUP_THREAD_STACK_BYTES, [&] {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        finished = true;
    });
    ASSERT_TRUE(ran.ok()) << ran.error().message;
    EXPECT_TRUE(finished);
    EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(StartupThread, reports_the_system_error_when_the_thread_cannot_be_made) {
    // A stack below the system's minimum is refused by pthread before any thread exists.
    bool ran_work = false;
    auto ran = run_joined_with_stack(1, [&] { ran_work = true; });
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().message, std::strerror(EINVAL));
    EXPECT_FALSE(ran_work);
}

} // namespace
} // namespace quillmere
