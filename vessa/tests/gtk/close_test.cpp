// Functional tests of closing a window whose page still has calls to make: the window leaves the
// screen at once, and the web view goes only when the page's "pagehide" work has been answered,
// or when the wait's limit has passed.

#include <gtest/gtest.h>

#include "../../src/core/window.h"
#include "test_app.h"
#include "web_window.h"

namespace vessa::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class ClosingWindow : public ::testing::Test {
protected:
    TempHome home;
    void TearDown() override { reset_test_calls(); }
};

gtk::WebWindow* main_window(TestApp& app) {
    auto* host = window_host(app.handle());
    return host ? dynamic_cast<gtk::WebWindow*>(host->window("main")) : nullptr;
}

// Closes the window as the window manager's close button does.
void press_close(TestApp& app) { gtk_window_close(main_window(app)->gtk_window()); }

TEST_F(ClosingWindow, WaitsForTheCallsThatThePagesPagehideWorkMakes) {
    TestApp app;
    app.run([](TestApp& app) {
        // A save that waits out a quiet time, sent at once on "pagehide"; its answer leads to a
        // second call, as a saved change is then written to the local copy.
        ASSERT_EQ(app.eval(R"(
            window.addEventListener('pagehide', async () => {
              await __VESSA__.core.invoke('answer_after', {ms: 400, note: 'save'});
              await new Promise((r) => setTimeout(r, 30));
              await __VESSA__.core.invoke('answer_after', {ms: 100, note: 'local copy'});
            });
        )")["ok"],
                  nullptr);
        const auto pressed = steady_clock::now();
        press_close(app);
        ASSERT_TRUE(app.spin_until([&] { return main_window(app)->closing(); }, milliseconds(2000)));
        EXPECT_FALSE(main_window(app)->is_visible()) << "the window must leave the screen at once";

        ASSERT_TRUE(
            app.spin_until([&] { return main_window(app) == nullptr; }, milliseconds(gtk::close_wait_limit_ms + 2000)));
        const auto gone = steady_clock::now();
        auto calls = answered_calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].note, "save");
        EXPECT_EQ(calls[1].note, "local copy");
        EXPECT_GE(gone, calls[1].at) << "the web view went before the page's last call was answered";
        EXPECT_LT(gone - pressed, milliseconds(gtk::close_wait_limit_ms - 1000)) << "the close waited for the limit";
    });
}

TEST_F(ClosingWindow, APageThatNeverSettlesIsClosedAtTheLimit) {
    TestApp app;
    app.run([](TestApp& app) {
        ASSERT_EQ(app.eval("window.addEventListener('pagehide', () => __VESSA__.core.invoke('hold'));")["ok"], nullptr);
        const auto pressed = steady_clock::now();
        press_close(app);
        ASSERT_TRUE(
            app.spin_until([&] { return main_window(app) == nullptr; }, milliseconds(gtk::close_wait_limit_ms + 3000)));
        const auto waited = steady_clock::now() - pressed;
        EXPECT_GE(waited, milliseconds(gtk::close_wait_limit_ms - 100));
        EXPECT_LT(waited, milliseconds(gtk::close_wait_limit_ms + 1500));
    });
}

TEST_F(ClosingWindow, AWindowBroughtForwardWhileClosingStaysOpen) {
    TestApp app;
    app.run([](TestApp& app) {
        ASSERT_EQ(app.eval("window.addEventListener('pagehide', () => __VESSA__.core.invoke('hold'));")["ok"], nullptr);
        press_close(app);
        ASSERT_TRUE(app.spin_until([&] { return main_window(app)->closing(); }, milliseconds(2000)));
        // A second launch with a link brings the program forward.
        EXPECT_TRUE(app.handle().focus_window("main"));
        EXPECT_FALSE(main_window(app)->closing());
        app.spin_until([] { return false; }, milliseconds(gtk::close_wait_limit_ms + 500));
        ASSERT_NE(main_window(app), nullptr) << "the limit closed a window that was brought back";
        EXPECT_TRUE(main_window(app)->is_visible());
        EXPECT_EQ(app.eval("return document.getElementById('marker').textContent;")["ok"], "index page");
    });
}

} // namespace
} // namespace vessa::testing
