/*
 * Tests the deep-link facility against a fake application that records emitted events and runs
 * main-thread work at once. The fixture configures two schemes, and each of its tests then calls
 * initialise, which clears the URL state that the facility shares across the process; without that
 * call, URLs of an earlier test could show up. URLs go in as launch arguments or through
 * deep_link_handle_urls and are observed through get_current, a listener or the recorded events.
 * The last two tests need no application, as they check pure functions for scheme matching and
 * desktop file text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <vessa/facilities.h>
#include <vessa/facilities/deep_link.h>

#include "desktop_entry.h"
#include "fake_app.h"

using namespace vessa;
using vessa::testing::call;
using vessa::testing::json_of;

namespace {

class DeepLinkTest : public ::testing::Test {
protected:
    // Declared ahead of `app`, whose initialiser uses its path; members are built in this order
    // and destroyed in reverse.
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app{dir.path()};
    std::unique_ptr<Facility> facility = facilities::deep_link();

    void SetUp() override {
        // Has to happen before initialise, which reads the configured schemes once and keeps its
        // own copy.
        app.mutable_context().plugins =
            Json::parse(R"({"deep-link": {"desktop": {"schemes": ["quillmere", "com.quillmere.nativeapp"]}}})");
    }
    std::vector<Json> raised() const {
        std::vector<Json> payloads;
        for (const auto& e : app.emitted())
            if (e.name == facilities::deep_link_event)
                payloads.push_back(e.payload);
        return payloads;
    }
};

TEST_F(DeepLinkTest, LaunchUrlsAreHeldBackUntilTheProgramListens) {
    // Index 0 is the program itself and is skipped, "--ignored" has no colon, and "other" is not a
    // configured scheme, which leaves one launch URL.
    app.mutable_launch_args() = {"/usr/bin/quillmere", "--ignored", "quillmere:///read/c/b?p=3", "other:thing"};
    ASSERT_TRUE(facility->initialise(app).ok());
    EXPECT_TRUE(raised().empty());
    EXPECT_EQ(json_of(call(*facility, app, "get_current", Json::object())),
              Json::parse(R"(["quillmere:///read/c/b?p=3"])"));

    std::vector<Json> heard;
    facilities::deep_link_listen(app, [&](const Event& e) { heard.push_back(e.payload); });
    // One event per batch: the held-back launch URLs arrive as a single list.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Json::parse(R"(["quillmere:///read/c/b?p=3"])"));

    // Once someone listens, URLs go out at once.
    facilities::deep_link_handle_urls(app, {"com.quillmere.nativeapp://app/authentication/callback?code=x"});
    EXPECT_EQ(heard.size(), 2u);
    // The newer batch replaces the current URLs instead of being added to them, so index 0 is now
    // the callback.
    EXPECT_EQ(json_of(call(*facility, app, "get_current", Json::object()))[0],
              "com.quillmere.nativeapp://app/authentication/callback?code=x");
}

TEST_F(DeepLinkTest, WithoutLaunchUrlsTheCurrentUrlsAreNull) {
    ASSERT_TRUE(facility->initialise(app).ok());
    EXPECT_TRUE(json_of(call(*facility, app, "get_current", Json::object())).is_null());
    facility->on_ready(app); // the fake runs main-thread work at once: nothing was held back
    EXPECT_TRUE(raised().empty());
}

TEST_F(DeepLinkTest, UrlsHandedInBeforeTheLoopIsReadyGoOutInOrderOnceReady) {
    ASSERT_TRUE(facility->initialise(app).ok());
    facilities::deep_link_handle_urls(app, {"quillmere:///read/a/1"});
    facilities::deep_link_handle_urls(app, {"quillmere:///read/a/2"});
    EXPECT_TRUE(raised().empty());
    facility->on_ready(app);
    // Two hand-overs stay two batches and become two events, hence the second URL is at [1][0] and
    // not at [0][1].
    ASSERT_EQ(raised().size(), 2u);
    EXPECT_EQ(raised()[1][0], "quillmere:///read/a/2");
}

TEST_F(DeepLinkTest, WritesADesktopFileWithTheSchemeHandlers) {
    ASSERT_TRUE(facility->initialise(app).ok());
    // The file is named after the application's identifier and lies in the folder beside its data
    // folder.
    std::ifstream in(app.paths().app_data.parent_path() / "applications" / "com.Quillmere.qm.desktop");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("MimeType=x-scheme-handler/quillmere;x-scheme-handler/com.quillmere.nativeapp;\n"),
              std::string::npos);
    EXPECT_NE(text.str().find(" %u\n"), std::string::npos);
}

TEST(DeepLinkSchemes, OnlyConfiguredSchemesAndHttpsAppLinksAreLaunchUrls) {
    const std::vector<std::string> schemes = {"quillmere", "com.quillmere.nativeapp"};
    EXPECT_TRUE(facilities::deep_link_matches_scheme("quillmere:///read/c/b", schemes));
    EXPECT_TRUE(facilities::deep_link_matches_scheme("QUILLMERE:///read/c/b", schemes));
    EXPECT_TRUE(facilities::deep_link_matches_scheme("https://app.quillmere.local/read/c/b", schemes));
    // The whole text before the colon is compared, so "quillmere-test" does not pass for starting
    // with "quillmere".
    EXPECT_FALSE(facilities::deep_link_matches_scheme("quillmere-test:///read", schemes));
    EXPECT_FALSE(facilities::deep_link_matches_scheme("/home/user/file", schemes));
    EXPECT_FALSE(facilities::deep_link_matches_scheme("--flag", schemes));
}

TEST(DeepLinkDesktopFile, TheProgramPathIsQuotedOnlyWhereItNeedsToBe) {
    // The Exec line as the file holds it: the argument quoting of the format, then the escapes of
    // its string values (so one backslash of quoting is two in the file).
    struct Case {
        // For the path /opt/a\b/quillmere the argument quoting makes two backslashes of the one,
        // and the string escaping makes four of those two; the C++ literal below doubles them once
        // more.
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/lib/quillmere/quillmere", "Exec=/usr/lib/quillmere/quillmere %u\n"},
        {"/opt/q-1.2_x+y=z@/quillmere", "Exec=/opt/q-1.2_x+y=z@/quillmere %u\n"},
        {"/opt/100%/quillmere", "Exec=/opt/100%%/quillmere %u\n"},
        {"/opt/my app/quillmere", "Exec=\"/opt/my app/quillmere\" %u\n"},
        {"/opt/my app/100%/q\"x", "Exec=\"/opt/my app/100%%/q\\\\\"x\" %u\n"},
        {"/opt/a\\b/quillmere", "Exec=\"/opt/a\\\\\\\\b/quillmere\" %u\n"},
        {"/opt/$HOME/`q`", "Exec=\"/opt/\\\\$HOME/\\\\`q\\\\`\" %u\n"},
        {"/opt/it's/q", "Exec=\"/opt/it's/q\" %u\n"},
        {"/opt/two\nlines/q", "Exec=\"/opt/two\\nlines/q\" %u\n"},
    };
    for (const auto& c : cases) {
        auto text = facilities::desktop_entry_text({"Q", c.path, {"quillmere"}});
        EXPECT_NE(text.find(c.exec), std::string::npos) << c.path << "\n" << text;
    }
}

} // namespace
