#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_app.h"
#include "globals.h"
#include "launch_urls.h"

namespace quillmere {
namespace {

struct Emitted {
    std::string name;
    vessa::Json payload;
    // What the pending slot held while the event went out; reading it there also proves that the
    // emit does not happen under the slot's lock, which would deadlock this read.
    std::optional<std::string> slot_during_emit;

    bool operator==(const Emitted&) const = default;
};

// The shared fake with the deep-link configuration. Its emits fail, since a failing emit must not
// change what the handlers do, and each records what the pending slot held as it went out.
class LaunchApp final : public vessa::testing::FakeApp {
public:
    LaunchApp() {
        mutable_context().plugins["deep-link"] = vessa::Json::parse(R"({
            "desktop": {"schemes": ["quillmere", "com.quillmere.nativeapp"]},
            "mobile": [{"host": "app.quillmere.com", "pathPrefix": ["/read", "/native"]},
                       {"host": "app.quillmere-test.com", "pathPrefix": ["/read", "/native"]}]})");
        fail_emits(true);
        on_emit([this](const vessa::Event& event) {
            auto slot = pending_deep_link().with_lock([](std::optional<std::string>& value) { return value; });
            std::lock_guard lock(m_mutex);
            m_sent.push_back({event.name, event.payload, slot.ok() ? *slot : std::nullopt});
        });
    }

    std::vector<Emitted> sent() const {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Emitted> m_sent;
};

std::optional<std::string> take_pending() {
    auto taken = pending_deep_link().with_lock(
        [](std::optional<std::string>& value) { return std::exchange(value, std::nullopt); });
    return taken.ok() ? *taken : std::nullopt;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Outcome {
    std::vector<std::string> lines;
    std::vector<Emitted> emitted;
    std::vector<std::string> focused;
    std::optional<std::string> pending;
};

template <typename Action>
Outcome run(Action action) {
    (void)take_pending();
    LaunchApp app;
    ::testing::internal::CaptureStdout();
    action(app);
    Outcome outcome{lines_of(::testing::internal::GetCapturedStdout()), app.sent(), app.focus_requests(),
                    take_pending()};
    return outcome;
}

Outcome deliver_event(const vessa::Json& payload) {
    return run([&](LaunchApp& app) { handle_deep_link(app, {"deep-link://new-url", payload, {}}); });
}

Outcome second_launch(std::vector<std::string> args) {
    return run([&](LaunchApp& app) { on_second_instance(app, args, "/home/someone"); });
}

struct EventCase {
    const char* name;
    vessa::Json payload;
    std::vector<std::string> lines;
    std::vector<Emitted> emitted;
    std::optional<std::string> pending;
};

TEST(DeepLinkEvent, ClassifiesTheFirstNormalisedUrlAndNeverPrintsIt) {
    const std::string reader = "quillmere:///read/c/b?p=3";
    const std::string normalised = "https://app.quillmere.com/native/read/c/b?note=n1";
    const std::string oauth = "com.quillmere.nativeapp://app/authentication/callback?code=secret-code";
    const std::vector<std::string> reader_lines{"Received a deep link", "Emitting reader-deep-link"};
    const std::vector<EventCase> cases = {
        {"custom-scheme reader link", {reader}, reader_lines, {{"reader-deep-link", reader, reader}}, reader},
        {"https link normalised before classifying",
         {"HTTPS://APP.Quillmere.COM:443/native/x/../read/c/b?note=n1"},
         reader_lines,
         {{"reader-deep-link", normalised, normalised}},
         normalised},
        {"only the first of two URLs", {reader, oauth}, reader_lines, {{"reader-deep-link", reader, reader}}, reader},
        {"https link to the edition's web app",
         {"https://ebooks.tezra-test.com/read/c/b"},
         reader_lines,
         {{"reader-deep-link", "https://ebooks.tezra-test.com/read/c/b", "https://ebooks.tezra-test.com/read/c/b"}},
         "https://ebooks.tezra-test.com/read/c/b"},
        {"OAuth redirect, never stored",
         {oauth},
         {"Received a deep link", "Emitting oauth-callback"},
         {{"oauth-callback", oauth, std::nullopt}},
         std::nullopt},
        {"app link without a book",
         {"quillmere:///library"},
         {"Received a deep link", "Ignoring an unrecognised deep link"},
         {},
         std::nullopt},
        {"http link to a web-app host",
         {"http://app.quillmere.com/read/c/b"},
         {"Received a deep link", "Ignoring an unrecognised deep link"},
         {},
         std::nullopt},
        {"empty list", vessa::Json::array(), {"No URLs found in deep link event"}, {}, std::nullopt},
        {"not a list", vessa::Json("quillmere:///read/c/b"), {}, {}, std::nullopt},
        {"an object", vessa::Json::object(), {}, {}, std::nullopt},
        {"a number in the list", {5}, {}, {}, std::nullopt},
        {"a text that is no URL", {"not a url"}, {}, {}, std::nullopt},
        {"a bad URL after a good one", {reader, "https://"}, {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto outcome = deliver_event(c.payload);
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
        EXPECT_EQ(outcome.emitted, c.emitted) << c.name;
        EXPECT_EQ(outcome.pending, c.pending) << c.name;
        EXPECT_TRUE(outcome.focused.empty()) << c.name;
    }
}

struct LaunchCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines_after_count;
    std::vector<Emitted> emitted;
    std::optional<std::string> pending;
    bool focused;
};

TEST(SecondLaunch, ScansTheArgumentsAsGivenAndFocusesOnTheFirstMatch) {
    const std::string reader = "https://APP.quillmere.com/read/c/b?p=12&x=1";
    const std::string oauth = "com.tezra.ebooks://app/authentication/callback?code=secret-code";
    const std::vector<std::string> found_reader{"Found a URL in args", "Detected reader deep link"};
    const std::vector<LaunchCase> cases = {
        {"reader link after an option",
         {"/usr/bin/quillmere", "--flag", reader},
         found_reader,
         {{"reader-deep-link", reader, reader}},
         reader,
         true},
        {"OAuth redirect before a reader link",
         {"/usr/bin/quillmere", oauth, "quillmere:///read/c/b"},
         {"Found a URL in args", "Detected OAuth callback"},
         {{"oauth-callback", oauth, std::nullopt}},
         std::nullopt,
         true},
        {"app link only brings the window forward",
         {"/usr/bin/quillmere", "quillmere:///library"},
         {"Found a URL in args", "Detected app link: bringing the app forward"},
         {},
         std::nullopt,
         true},
        {"custom-scheme link with an authority is an app link",
         {"/usr/bin/quillmere", "tezra-test://read/c/b"},
         {"Found a URL in args", "Detected app link: bringing the app forward"},
         {},
         std::nullopt,
         true},
        {"default port is not dropped",
         {"/usr/bin/quillmere", "https://app.quillmere.com:443/read/c/b"},
         {},
         {},
         std::nullopt,
         false},
        {"capital scheme is not lower-cased",
         {"/usr/bin/quillmere", "HTTPS://app.quillmere.com/read/c/b"},
         {},
         {},
         std::nullopt,
         false},
        {"no URL at all", {"/usr/bin/quillmere", "--help", "/tmp/book.pdf"}, {}, {}, std::nullopt, false},
        {"no arguments", {}, {}, {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto outcome = second_launch(c.args);
        std::vector<std::string> lines{"Single instance callback received (" + std::to_string(c.args.size()) +
                                       " args)"};
        lines.insert(lines.end(), c.lines_after_count.begin(), c.lines_after_count.end());
        EXPECT_EQ(outcome.lines, lines) << c.name;
        EXPECT_EQ(outcome.emitted, c.emitted) << c.name;
        EXPECT_EQ(outcome.pending, c.pending) << c.name;
        EXPECT_EQ(outcome.focused, c.focused ? std::vector<std::string>{"main"} : std::vector<std::string>{}) << c.name;
    }
}

TEST(PendingDeepLink, KeepsOnlyTheLatestReaderLinkFromEitherPath) {
    auto outcome = run([](LaunchApp& app) {
        handle_deep_link(app, {"deep-link://new-url", {"quillmere:///read/c/first"}, {}});
        on_second_instance(app, {"quillmere", "quillmere:///read/c/second"}, "");
        handle_deep_link(app, {"deep-link://new-url", {"com.quillmere.nativeapp://app/logout"}, {}});
    });
    EXPECT_EQ(outcome.pending, "quillmere:///read/c/second");
    ASSERT_EQ(outcome.emitted.size(), 3u);
    EXPECT_EQ(outcome.emitted[1].payload, "quillmere:///read/c/second");
}

TEST(PendingDeepLink, APoisonedSlotSkipsTheStoreButTheLinkIsStillEmitted) {
    // Poisoning cannot be undone, so it happens in a child process of its own.
    EXPECT_EXIT(
        {
            pending_deep_link().poison_for_testing();
            LaunchApp app;
            handle_deep_link(app, {"deep-link://new-url", {"quillmere:///read/c/b"}, {}});
            on_second_instance(app, {"quillmere", "quillmere:///read/c/d"}, "");
            auto emitted = app.sent();
            bool ok = emitted.size() == 2 && emitted[0].name == "reader-deep-link" &&
                      emitted[1].payload == "quillmere:///read/c/d" && app.focus_requests().size() == 1;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DeepLinkHandler, ListensForTheFacilityEventAndHandlesWhatItRaises) {
    (void)take_pending();
    LaunchApp app;
    ASSERT_TRUE(register_deep_link_handler(app).ok());
    EXPECT_EQ(app.listener_count("deep-link://new-url"), 1u);
    (void)app.emit("deep-link://new-url", vessa::Json::array({"tezra:///read/c/b"}));
    auto emitted = app.sent();
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[1], (Emitted{"reader-deep-link", "tezra:///read/c/b", "tezra:///read/c/b"}));
    EXPECT_EQ(take_pending(), "tezra:///read/c/b");
}

} // namespace
} // namespace quillmere
