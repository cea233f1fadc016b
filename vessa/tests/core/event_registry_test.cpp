/*
 * Exercises a registry that keeps native callbacks and page listeners side by side, where a page
 * listener belongs to a window. The first test walks one registry through adding, refused
 * removals, real removals and dropping a window, so each step relies on the state left by the one
 * before. The second looks only at the text sent to pages.
 */
#include <gtest/gtest.h>

#include "../../src/core/event_registry.h"

namespace vessa {
namespace {

TEST(EventRegistry, KeepsNativeAndPageListenersApartByOwner) {
    EventRegistry registry;
    int calls = 0;
    auto native = registry.add_native("tick", [&](const Event&) { ++calls; });
    auto main_page = registry.add_page("main", "tick");
    registry.add_page("other", "tick");
    registry.add_page("main", "tock");

    EXPECT_EQ(registry.native_listeners("tick").size(), 1u);
    EXPECT_EQ(registry.listening_windows("tick"), (std::set<std::string>{"main", "other"}));
    EXPECT_FALSE(registry.remove(main_page, "other")) << "a page removes only its own listeners";
    EXPECT_FALSE(registry.remove(native, "main")) << "a page cannot remove a native listener";
    EXPECT_TRUE(registry.remove(main_page, "main"));
    EXPECT_FALSE(registry.remove(main_page, "main"));

    // The "tick" listener of "main" went above, so only its "tock" one is left to drop here.
    registry.remove_window("main");
    EXPECT_TRUE(registry.listening_windows("tock").empty());
    EXPECT_EQ(registry.listening_windows("tick"), (std::set<std::string>{"other"}));
    EXPECT_TRUE(registry.remove(native));
    EXPECT_TRUE(registry.native_listeners("tick").empty());
}

TEST(EventRegistry, EncodesPageMessagesAsJsonEvenWithBrokenUtf8) {
    EXPECT_EQ(EventRegistry::page_message("a", Json{{"x", "</script>"}}),
              R"({"event":"a","payload":{"x":"</script>"}})");
    // The byte 0xff never occurs in valid UTF-8, and a plain Json dump throws on it.
    auto message = EventRegistry::page_message("b", Json("\xff"));
    EXPECT_FALSE(Json::parse(message, nullptr, false).is_discarded()) << message;
}

} // namespace
} // namespace vessa
