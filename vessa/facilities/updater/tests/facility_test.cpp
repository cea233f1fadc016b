// The registered facility: the executable it resolves at start, the builder it gives the program
// from the context record, and the page's own updater commands, which stay refused.

#include <gtest/gtest.h>

#include <fake_app.h>
#include <vessa/facilities.h>
#include <vessa/facilities/updater.h>

namespace vessa {
namespace {

using namespace vessa::testing;

TEST(UpdaterFacility, gives_a_builder_from_the_context_record_and_the_executable_resolved_at_start) {
    ScratchDir dir;
    FakeApp app(dir.path());
    // The running version comes from the context record itself, not from the updater's own
    // settings.
    app.mutable_context().version = "6.1.14";
    // The placeholders in the endpoint must reach the configuration unexpanded, as the check on
    // `endpoints` below expects.
    app.mutable_context().plugins = Json::parse(R"({"updater": {
        "endpoints": ["https://api.test/api/qm/v14/desktopUpdate?target={{target}}-{{arch}}"],
        "pubkey": "cHVia2V5", "headers": {"X-Channel": "stable"}, "timeout": 30,
        "windows": {"installMode": "passive"}}})");
    auto facility = facilities::updater();
    EXPECT_EQ(facility->name(), "updater");
    ASSERT_TRUE(facility->initialise(app));

    // Asked for only after `initialise`, which is when the executable is resolved.
    auto builder = facilities::updater_builder(app);
    ASSERT_TRUE(builder) << builder.error().message;
    const auto& config = builder->config();
    EXPECT_EQ(config.endpoints,
              std::vector<std::string>{"https://api.test/api/qm/v14/desktopUpdate?target={{target}}-{{arch}}"});
    EXPECT_EQ(config.pubkey, "cHVia2V5");
    // The JSON object of headers arrives as a list of name and value pairs.
    EXPECT_EQ(config.headers, (std::vector<std::pair<std::string, std::string>>{{"X-Channel", "stable"}}));
    // The record's 30 is read as seconds.
    EXPECT_EQ(config.timeout, std::chrono::milliseconds(30000));
    // The record names no proxy, so the field stays unset.
    EXPECT_FALSE(config.proxy);
    EXPECT_EQ(config.current_version, "6.1.14");
    // Here the running executable is the test binary, so the expected path is that link fully
    // resolved.
    EXPECT_EQ(config.executable, std::filesystem::canonical("/proc/self/exe"));
    EXPECT_TRUE(config.executable.is_absolute());
}

// The facility is not initialised here: the refusal must not depend on it.
TEST(UpdaterFacility, refuses_the_page_commands) {
    ScratchDir dir;
    FakeApp app(dir.path());
    auto facility = facilities::updater();
    for (const char* command : {"check", "download", "install", "download_and_install"}) {
        // The refusal comes back as text under "test_error"; a command that gave no such string
        // would make `get` throw and fail the test.
        auto error = json_of(call(*facility, app, command, Json::object()))["test_error"].get<std::string>();
        EXPECT_NE(error.find("not offered to the page"), std::string::npos) << command << ": " << error;
    }
}

} // namespace
} // namespace vessa
