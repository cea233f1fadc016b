#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <vessa/facilities.h>

#include "../../../src/builtin/builtins.h"
#include "fake_app.h"

using namespace vessa;
using namespace std::chrono_literals;
using vessa::testing::call;
using vessa::testing::json_of;

namespace {

namespace stdfs = std::filesystem;

// Given as `baseDir`, it places a relative path below the app data folder: "books" is reported as
// data / "books".
constexpr int kAppData = 14;

// No entry names the home folder, which lets the tests use it as ground outside the scope.
AllowedCommand table_scope() {
    AllowedCommand allowed;
    allowed.scope_allow = {Json{{"path", "$APPDATA"}}, Json{{"path", "$APPDATA/**"}},
                           Json{{"path", "$APPLOCALDATA/**"}}};
    return allowed;
}

// Truncates a file that exists, so a second write to a path brings modifications, not a creation.
// The temporary stream closes at the end of the statement, so the text is written out before the
// next step.
void write(const stdfs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Member order matters: `app` is built on the path of `dir`, and `data` and `home` are read from
// `app`. Destruction runs backwards, so the facility goes before the app it was called with.
class FsWatchTest : public ::testing::Test {
protected:
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app{dir.path()};
    std::unique_ptr<Facility> facility = facilities::fs();
    // Passed along with every command, so a test can replace it between two calls.
    AllowedCommand scope = table_scope();
    stdfs::path data = app.paths().app_data;
    stdfs::path home = app.paths().home;

    // A refused call comes back as an object with a "test_error" key, so tests recognise success
    // by a number or null.
    Json run(std::string_view command, Json args) {
        return json_of(call(*facility, app, command, std::move(args), scope));
    }

    Json watch(Json paths, Json options = Json::object()) {
        return run("watch", {{"paths", std::move(paths)}, {"options", std::move(options)}});
    }

    // The events of one watch so far, as [kind, paths] pairs.
    std::vector<std::pair<std::string, Json>> events_of(const Json& id) const {
        // A snapshot in the order of emission; events that arrive later need a fresh call.
        std::vector<std::pair<std::string, Json>> seen;
        for (const auto& event : app.emitted())
            if (event.name == "fs://watch" && event.payload["id"] == id)
                seen.emplace_back(event.payload["kind"].get<std::string>(), event.payload["paths"]);
        return seen;
    }
    // The whole path list must match: a rename told as [from, to] is not found by asking for [to].
    bool has_event(const Json& id, const std::string& kind, const Json& paths) const {
        for (const auto& [k, p] : events_of(id))
            if (k == kind && p == paths)
                return true;
        return false;
    }
    // Waits up to two seconds for an event.
    bool saw(const Json& id, const std::string& kind, const Json& paths) const {
        for (int i = 0; i < 200; ++i) {
            if (has_event(id, kind, paths))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // A plain text prefix test that does not wait. A sibling sharing the prefix counts too, which
    // only makes the checks for absence stricter.
    bool mentions(const Json& id, const stdfs::path& folder) const {
        for (const auto& [kind, paths] : events_of(id))
            for (const auto& path : paths)
                if (path.get<std::string>().starts_with(folder.string()))
                    return true;
        return false;
    }
};

TEST_F(FsWatchTest, AFolderWatchReportsCreationModificationAndRemovalByPath) {
    stdfs::create_directories(data / "books");
    auto id = watch("books", {{"baseDir", kAppData}});
    ASSERT_TRUE(id.is_number()) << id.dump();
    const auto file = (data / "books" / "b.pdf").string();

    write(file, "one");
    EXPECT_TRUE(saw(id, "create", Json::array({file})));
    EXPECT_TRUE(saw(id, "modify", Json::array({file})));
    std::ofstream(file, std::ios::app) << "two";
    stdfs::remove(file);
    EXPECT_TRUE(saw(id, "remove", Json::array({file})));
    const auto events = events_of(id);
    // front() and back() are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().first, "create") << "events come in the order things happened";
    EXPECT_EQ(events.back().first, "remove");
}

TEST_F(FsWatchTest, RenamesNameBothSidesAndAWatchedFileOutlivesBeingReplaced) {
    // Written before the watch starts, so the folder watch has only the rename to tell of.
    write(data / "a.txt", "a");
    auto folder = watch(data.string());
    ASSERT_TRUE(folder.is_number()) << folder.dump();
    stdfs::rename(data / "a.txt", data / "b.txt");
    EXPECT_TRUE(saw(folder, "rename", Json::array({(data / "a.txt").string(), (data / "b.txt").string()})));

    // A file replaced by a rename, as editors save, is still watched afterwards; files beside it
    // are not reported by a watch on the file.
    auto file = watch((data / "b.txt").string());
    ASSERT_TRUE(file.is_number()) << file.dump();
    write(data / "b.tmp", "new");
    // The "from" half carries the name b.tmp, which the file watch filters out. The "to" half then
    // finds no partner and is reported with b.txt alone.
    stdfs::rename(data / "b.tmp", data / "b.txt");
    EXPECT_TRUE(saw(file, "rename", Json::array({(data / "b.txt").string()})));
    write(data / "b.txt", "newer");
    EXPECT_TRUE(saw(file, "modify", Json::array({(data / "b.txt").string()})));
    EXPECT_FALSE(mentions(file, data / "b.tmp"));
}

TEST_F(FsWatchTest, UnwatchAndResourcesCloseBothStopTheEvents) {
    stdfs::create_directories(data / "u");
    auto resources = builtin::resources();
    auto first = watch((data / "u").string());
    auto second = watch((data / "u").string());
    ASSERT_TRUE(first.is_number() && second.is_number()) << first.dump() << second.dump();
    // Shows that both watches are live; without this, their later silence would prove nothing.
    write(data / "u" / "before.txt", "x");
    ASSERT_TRUE(saw(first, "create", Json::array({(data / "u" / "before.txt").string()})));
    ASSERT_TRUE(saw(second, "create", Json::array({(data / "u" / "before.txt").string()})));

    EXPECT_EQ(run("unwatch", {{"rid", first}}), nullptr);
    EXPECT_EQ(json_of(call(*resources, app, "close", {{"rid", second}})), nullptr);
    // Counted after both closes, since a modification of before.txt may have followed its
    // creation.
    const auto count_first = events_of(first).size();
    const auto count_second = events_of(second).size();
    write(data / "u" / "after.txt", "y");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(events_of(first).size(), count_first);
    EXPECT_EQ(events_of(second).size(), count_second);

    EXPECT_EQ(run("unwatch", {{"rid", first}})["test_error"], "watch id " + first.dump() + " is invalid");
    // An open file is not a watch: unwatch leaves it alone.
    auto file = run("create", {{"path", (data / "f.bin").string()}});
    ASSERT_TRUE(file.is_number()) << file.dump();
    EXPECT_TRUE(run("unwatch", {{"rid", file}}).contains("test_error"));
    // The answer is the number of bytes written, 10 for "still open", which shows the file
    // survived the refused unwatch.
    EXPECT_EQ(run("write", {{"rid", file}, {"data", "still open"}}), 10);
}

TEST_F(FsWatchTest, PathsOutsideTheScopeAreRefusedHoweverTheyAreSpelt) {
    stdfs::create_directories(home / "private");
    // The link's own path lies inside the scope and only its target is outside, so the refusal
    // depends on resolving it.
    stdfs::create_directory_symlink(home / "private", data / "to-home");
    const Json refused[] = {
        Json(home.string()), Json("../home"),
        Json("to-home"),     Json::array({(data).string(), (home / "private").string()}),
        Json("relative"),
    };
    for (const auto& paths : refused) {
        // "../home" and "to-home" get the base folder; absolute paths, the list and "relative" go
        // without one.
        const Json options = paths.is_string() && !paths.get<std::string>().starts_with("/") && paths != "relative"
                                 ? Json{{"baseDir", kAppData}}
                                 : Json::object();
        EXPECT_TRUE(watch(paths, options).contains("test_error")) << paths.dump();
    }
    EXPECT_TRUE(watch((data / "missing").string()).contains("test_error"));
    EXPECT_TRUE(watch(Json::array()).contains("test_error"));
    EXPECT_TRUE(watch(data.string(), {{"delayMs", "soon"}}).contains("test_error"));
    // Other tests watch this same folder under the default scope, so the refusal comes from the
    // emptied scope.
    scope = {};
    EXPECT_TRUE(watch(data.string()).contains("test_error")) << "a command without scope entries watches nothing";
}

TEST_F(FsWatchTest, ARecursiveWatchDescendsIntoNewFoldersButNeverThroughASymlinkOutOfTheScope) {
    stdfs::create_directories(data / "tree" / "old");
    stdfs::create_directories(home / "outside");
    auto id = watch("tree", {{"baseDir", kAppData}, {"recursive", true}});
    ASSERT_TRUE(id.is_number()) << id.dump();

    write(data / "tree" / "old" / "1.txt", "1");
    EXPECT_TRUE(saw(id, "create", Json::array({(data / "tree" / "old" / "1.txt").string()})));
    // "deeper" may exist before the watch on "new" is in place. The watcher then scans the new
    // folder and reports what it finds as created, so 2.txt is told of either way.
    stdfs::create_directories(data / "tree" / "new" / "deeper");
    write(data / "tree" / "new" / "deeper" / "2.txt", "2");
    EXPECT_TRUE(saw(id, "create", Json::array({(data / "tree" / "new" / "deeper" / "2.txt").string()})));

    stdfs::create_directory_symlink(home / "outside", data / "tree" / "link");
    write(home / "outside" / "secret.txt", "s");
    std::ofstream(home / "outside" / "secret.txt", std::ios::app) << "more";
    // Written last: the watcher handles events in order, so once the marker is seen, anything
    // reportable from the earlier steps has been recorded too.
    write(data / "tree" / "marker.txt", "m");
    ASSERT_TRUE(saw(id, "create", Json::array({(data / "tree" / "marker.txt").string()})));
    EXPECT_FALSE(mentions(id, home));
    EXPECT_FALSE(mentions(id, data / "tree" / "link")) << "the link resolves outside the scope";

    // A flat watch sees the folder's entries only.
    auto flat = watch((data / "tree").string());
    // Comes before top.txt, which serves as the marker for the flat watch.
    write(data / "tree" / "old" / "3.txt", "3");
    write(data / "tree" / "top.txt", "t");
    EXPECT_TRUE(saw(flat, "create", Json::array({(data / "tree" / "top.txt").string()})));
    EXPECT_FALSE(mentions(flat, data / "tree" / "old" / "3.txt"));
}

TEST_F(FsWatchTest, ADelayGathersTheEventsOfItsWindowAndMergesRepeats) {
    auto id = watch(data.string(), {{"delayMs", 300}});
    ASSERT_TRUE(id.is_number()) << id.dump();
    const auto file = (data / "often.txt").string();
    // Taken before the first write, so the measured time covers the whole window, which opens at
    // the first event.
    const auto start = std::chrono::steady_clock::now();
    write(file, "0");
    // Ten appends 10ms apart take roughly 100ms and so fit in the 300ms window. An event equal to
    // the last one queued is dropped: create, modify, modify and so on becomes create, modify.
    for (int i = 0; i < 10; ++i) {
        std::ofstream(file, std::ios::app) << i;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(saw(id, "modify", Json::array({file})));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms) << "nothing is delivered before the delay";
    std::this_thread::sleep_for(100ms);
    const auto events = events_of(id);
    std::size_t modifies = 0;
    for (const auto& [kind, paths] : events)
        modifies += kind == "modify";
    EXPECT_EQ(events.front().first, "create");
    EXPECT_EQ(modifies, 1u) << "repeated modifications within the delay are one event";
}

} // namespace
