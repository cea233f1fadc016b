/*
 * Exercises the window-state file code on real files, with a fresh temporary folder made before
 * each test and removed with its contents afterwards. One test sends a record through the writer
 * and back through the reader. The other gives damaged text to the reader and mistyped members to
 * the parser.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "window_state_file.h"

namespace vessa::facilities {
namespace {

class StateFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vessa-ws-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(StateFile, RoundTripsEveryWindowAndFlag) {
    SavedWindows windows;
    // The order is width, height, x, y, maximized, visible, decorated, fullscreen. Every value
    // differs from its default, so a member lost on the way fails the test.
    windows["main"] = {1024, 700, -20, 35, true, false, false, true};
    // The "config" folder does not exist yet, so the writer has to create it.
    auto file = folder / "config" / ".window-state.json";
    ASSERT_TRUE(write_window_state(file, windows).ok());
    auto read = read_window_state(file);
    ASSERT_TRUE(read.ok());
    const auto& main = read->at("main");
    EXPECT_EQ(main.width, 1024);
    EXPECT_EQ(main.height, 700);
    EXPECT_EQ(main.x, -20);
    EXPECT_EQ(main.y, 35);
    EXPECT_TRUE(main.maximized);
    EXPECT_FALSE(main.visible);
    EXPECT_FALSE(main.decorated);
    EXPECT_TRUE(main.fullscreen);
    EXPECT_FALSE(std::filesystem::exists(folder / "config" / ".window-state.json.tmp"));
}

TEST_F(StateFile, DamagedContentReadsAsNothingOrDefaults) {
    // "[1, 2]" and "null" are valid JSON but not objects, and are refused as well.
    for (const char* text : {"", "{", "[1, 2]", "null", "\x89PNG"}) {
        std::ofstream(folder / "state.json") << text;
        EXPECT_FALSE(read_window_state(folder / "state.json").ok()) << text;
    }
    // Members of the wrong type keep their defaults; other windows are still read.
    auto windows = window_state_from_json(Json::parse(R"({"main": {"width": "wide", "height": 500,
        "visible": 1}, "other": 7, "second": {"x": 3}})"));
    EXPECT_EQ(windows.at("main").width, 0);
    EXPECT_EQ(windows.at("main").height, 500);
    EXPECT_TRUE(windows.at("main").visible);
    EXPECT_FALSE(windows.contains("other"));
    EXPECT_EQ(windows.at("second").x, 3);
}

} // namespace
} // namespace vessa::facilities
