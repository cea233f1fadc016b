/*
 * Tests how CommandRouter chooses who answers a command: a registered facility, the program's own
 * handler, or the router itself with an error. The Router fixture wires one facility, one
 * capability for the "main" window and a small handler to a router, and its `call` sends a command
 * through and returns the recorded answer. Everything runs on the calling thread, so the answer
 * has to be there when `route` returns.
 */
#include <gtest/gtest.h>

#include "../../src/core/command_router.h"

namespace vessa {
namespace {

// A later answer would replace an earlier one. There is no lock, since the answer is given and
// read on the same thread.
struct Recorder : InvokeResponder {
    std::optional<InvokeAnswer> answer;
    void respond(InvokeAnswer a) override { answer = std::move(a); }
};

// Only the router's use of the handle matters here: it passes it on and never calls it.
struct NullHandle : AppHandle {
    Context ctx;
    AppPaths app_paths;
    std::vector<std::string> args;
    const Context& context() const override { return ctx; }
    const AppPaths& paths() const override { return app_paths; }
    const std::vector<std::string>& launch_args() const override { return args; }
    Result<void> emit(std::string_view, const Json&) override { return {}; }
    Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
    ListenerId listen(std::string, EventListener) override { return 0; }
    void unlisten(ListenerId) override {}
    void run_on_main(std::function<void()> work) override { work(); }
    void exit(int) override {}
    bool focus_window(std::string_view) override { return false; }
    Result<void> open_external(std::string_view) override { return {}; }
    void set_external_opener(ExternalOpener) override {}
    std::string convert_file_src(std::string_view) const override { return {}; }
};

struct EchoFacility : Facility {
    std::string_view name() const override { return "window"; }
    void invoke(AppHandle&, std::string_view command, Invoke call, const AllowedCommand& allowed) override {
        // Sends back what the router passed in, so a test can see both the name without its
        // "plugin:window|" prefix and the capability entry that let it through.
        call.resolve(Json{{"command", std::string(command)}, {"allowed", allowed.name}});
    }
};

class Router : public ::testing::Test {
protected:
    // The members, the router among them, are built before this body runs. The capability added
    // here therefore reaches the router only because it refers to `context` and holds no copy of
    // it.
    Router() {
        Capability capability;
        capability.windows = {"main"};
        // The os command is allowed though no os facility is added, which leads to the "not
        // available" error instead of the refusal.
        capability.allow = {{"plugin:os|arch", {}, {}}, {"plugin:window|title", {}, {}}};
        context.capabilities.push_back(capability);
        router.add_facility(facility);
    }

    InvokeAnswer call(std::string name, std::string window = "main") {
        auto recorder = std::make_shared<Recorder>();
        router.route(handle, Invoke(std::move(name), Json::object(), std::move(window), recorder));
        EXPECT_TRUE(recorder->answer.has_value());
        // The check above doesn't end the function, so a missing answer gives an empty one here
        // instead of a read from an empty optional.
        return recorder->answer.value_or(InvokeAnswer{});
    }

    // Has to stand before `router`, whose initializer uses it.
    Context context;
    NullHandle handle;
    EchoFacility facility;
    // Returning true means the handler took the call; false makes the router answer "not found".
    CommandRouter router{context, [](AppHandle&, Invoke& call) {
                             if (call.command() == "mine") {
                                 call.resolve("program");
                                 return true;
                             }
                             if (call.command() == "boom")
                                 throw std::runtime_error("kaput");
                             return false;
                         }};
};

TEST_F(Router, SendsEachKindOfCallWhereItBelongs) {
    // "mine" stands in no capability, so the program's own commands reach the handler without an
    // entry.
    EXPECT_EQ(call("mine").json, "\"program\"");
    // Compared as text, so Json has to keep the order in which the members were added.
    EXPECT_EQ(call("plugin:window|title").json, R"({"command":"title","allowed":"plugin:window|title"})");

    struct Case {
        std::string name;
        std::string window;
        std::string error;
    };
    // The set_title row names a registered facility and is still refused for want of an entry; the
    // "other" row has an entry, but for a different window. The exception in the last row must
    // become an answer and not leave `route`.
    const Case refused[] = {
        {"unknown", "main", "Command unknown not found"},
        {"Mine", "main", "Command Mine not found"},
        {"plugin:window|set_title", "main", "Command plugin:window|set_title not allowed by ACL"},
        {"plugin:window|title", "other", "Command plugin:window|title not allowed by ACL"},
        {"plugin:os|arch", "main", "Command plugin:os|arch is not available: no os facility is registered"},
        {"boom", "main", "Command boom failed: kaput"},
    };
    for (const auto& c : refused) {
        auto answer = call(c.name, c.window);
        EXPECT_EQ(answer.kind, InvokeAnswer::Kind::Error) << c.name;
        EXPECT_EQ(answer.error, c.error) << c.name;
    }
}

} // namespace
} // namespace vessa
