// Functional tests of the window-state facility and of page-started downloads.

#include <gtest/gtest.h>

#include <fstream>

#include <vessa/facilities.h>

#include "../../src/core/window.h"
#include "test_app.h"

namespace vessa::testing {
namespace {

// GoogleTest makes a new fixture for each test, so the folders exist before the body builds an app
// and are removed after that app is gone.
class WindowState : public ::testing::Test {
protected:
    TempHome home;

    // Static, so that it can be passed to TestApp as a plain function without a fixture object.
    static void with_window_state(Builder& builder) {
        builder.facility(facilities::window_state(".window-state.json", facilities::WindowStateFlags::All));
    }
    // "config" is what TempHome sets as XDG_CONFIG_HOME, and the folder below it is the identifier
    // from test_context.
    std::filesystem::path state_file() const {
        return home.root() / "config" / "com.vessa.test" / ".window-state.json";
    }
};

// Two apps run one after the other in the same home. The inner blocks destroy the first before the
// second is built, so the state can pass between them only through the file.
TEST_F(WindowState, SizeAndPositionSurviveARestart) {
    {
        TestApp app(with_window_state);
        app.run([](TestApp& app) {
            auto* window = window_host(app.handle())->window("main");
            window->set_inner_size({640, 480});
            window->set_outer_position({50, 60});
            // The new size is reported only after the loop has handled the window's events, so the
            // body spins until it shows.
            EXPECT_TRUE(app.spin_until([&] { return window->inner_size().width == 640; }, std::chrono::seconds(5)));
            app.spin_until([&] { return window->outer_position().x == 50; }, std::chrono::seconds(5));
            // The window closes when the body ends, which saves its state.
            EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('plugin:window-state|filename');")["ok"],
                      ".window-state.json");
        });
    }
    ASSERT_TRUE(std::filesystem::exists(state_file()));
    {
        TestApp app(with_window_state);
        app.run([](TestApp& app) {
            EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('plugin:window|inner_size');")["ok"],
                      (Json{{"width", 640}, {"height", 480}}));
            EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('plugin:window|outer_position');")["ok"],
                      (Json{{"x", 50}, {"y", 60}}));
        });
    }
}

TEST_F(WindowState, ACorruptStateFileIsIgnored) {
    std::filesystem::create_directories(state_file().parent_path());
    // Cut off in the middle of an object, so the file cannot parse.
    std::ofstream(state_file()) << "{\"main\": {\"width\": ";
    TestApp app(with_window_state);
    app.run([](TestApp& app) {
        // test_context sets no size, so 800 x 600 is what the window has when nothing is restored.
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('plugin:window|inner_size');")["ok"],
                  (Json{{"width", 800}, {"height", 600}}));
    });
}

TEST_F(WindowState, PageDownloadsLandInTheDownloadFolderUnderASafeUniqueName) {
    // Occupies the plain name in advance, which forces the download on to the "(1)" suffix. The
    // last check shows that this file kept its content.
    std::ofstream(home.root() / "Downloads" / "evil name.txt") << "already here";
    TestApp app;
    app.run([&](TestApp& app) {
        app.eval(R"(
            const link = document.createElement('a');
            link.href = URL.createObjectURL(new Blob(['downloaded bytes'], {type: 'text/plain'}));
            link.download = '../../evil name.txt';
            document.body.appendChild(link);
            link.click();
        )");
        auto expected = home.root() / "Downloads" / "evil name (1).txt";
        // "downloaded bytes" is 16 bytes long. Waiting for the size as well keeps a partly written
        // file from counting, and testing existence first keeps file_size from throwing on a
        // missing one.
        EXPECT_TRUE(app.spin_until(
            [&] { return std::filesystem::exists(expected) && std::filesystem::file_size(expected) == 16; },
            std::chrono::seconds(10)));
    });
    std::ifstream first(home.root() / "Downloads" / "evil name.txt");
    std::string text((std::istreambuf_iterator<char>(first)), {});
    EXPECT_EQ(text, "already here");
}

} // namespace
} // namespace vessa::testing
