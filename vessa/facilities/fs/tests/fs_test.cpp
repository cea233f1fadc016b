/*
 * Drives the file-system facility through its commands, with JSON arguments in and JSON or bytes
 * out, against a fake application rooted in a scratch folder. The fixture passes its own scope
 * with the calls made through run and raw, so a test can narrow what is allowed by changing that
 * member. Open files and line readers live in the application's resource table, which the resource
 * facility shares; that is why one test opens through one facility and closes through the other.
 * Refusals are recognised by a "test_error" key in the answer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <vessa/facilities.h>

#include "../../../src/builtin/builtins.h"
#include "fake_app.h"

using namespace vessa;
using vessa::testing::call;
using vessa::testing::json_of;

namespace {

// Sent as baseDir; a file written with it appears under app_data, which the percent-escape test
// checks on disk.
constexpr int kAppData = 14;

// The scope entries of the capability table for every file-system command.
AllowedCommand table_scope() {
    AllowedCommand allowed;
    // The bare entry names the data folder itself, the ** entries what lies below a folder. Home
    // is not listed, so the tests put their forbidden files there.
    allowed.scope_allow = {Json{{"path", "$APPDATA"}}, Json{{"path", "$APPDATA/**"}},
                           Json{{"path", "$APPLOCALDATA/**"}}};
    return allowed;
}

// Members are built in the order they are declared, so dir has to stay above app, which takes its
// path.
class FsFacilityTest : public ::testing::Test {
protected:
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app{dir.path()};
    std::unique_ptr<Facility> facility = facilities::fs();
    AllowedCommand scope = table_scope();

    // Hands over the scope as it stands at the moment of the call. Use this instead of run when
    // the answer is bytes.
    InvokeAnswer raw(std::string_view command, Json args) {
        return call(*facility, app, command, std::move(args), scope);
    }
    Json run(std::string_view command, Json args) { return json_of(raw(command, std::move(args))); }
    // Keys in extra are merged over the options and win over baseDir if they repeat it.
    static Json in_app_data(const std::string& path, const Json& extra = Json::object()) {
        Json options = {{"baseDir", kAppData}};
        options.update(extra);
        return {{"path", path}, {"options", options}};
    }
    // Writes straight to disk, past the facility, since the scope would refuse a file in home.
    void write_outside(const std::string& name, const std::string& text) {
        std::ofstream(app.paths().home / name) << text;
    }
};

TEST_F(FsFacilityTest, WritesReadsStatsAndRemovesAFileInTheCacheFolder) {
    EXPECT_EQ(run("mkdir", in_app_data("quillmere", {{"recursive", true}})), nullptr);
    Json write = in_app_data("quillmere/book.pdf");
    // The zero would cut a C string short and 255 never occurs in UTF-8, so handling these six
    // bytes as text would damage them.
    write["data"] = Json::array({37, 80, 68, 70, 0, 255});
    EXPECT_EQ(run("write_file", write), nullptr);
    EXPECT_EQ(run("exists", in_app_data("quillmere/book.pdf")), true);
    auto info = run("stat", in_app_data("quillmere/book.pdf"));
    EXPECT_EQ(info["isFile"], true);
    EXPECT_EQ(info["size"], 6);
    auto bytes = raw("read_file", in_app_data("quillmere/book.pdf"));
    ASSERT_EQ(bytes.kind, InvokeAnswer::Kind::Bytes);
    EXPECT_EQ(bytes.bytes, (std::vector<std::uint8_t>{37, 80, 68, 70, 0, 255}));
    EXPECT_EQ(run("remove", in_app_data("quillmere/book.pdf")), nullptr);
    EXPECT_EQ(run("exists", in_app_data("quillmere/book.pdf")), false);
}

TEST_F(FsFacilityTest, BinaryContentsSentAsTheRawBodyAreWrittenIntact) {
    // 785 bytes counting down from 255 and wrapping at 0, so each byte value occurs at least three
    // times and the last run is incomplete.
    std::vector<std::uint8_t> all(3 * 256 + 17);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint8_t>(255 - i % 256);
    auto written = call(*facility, app, "write_file", in_app_data("all.bin"), scope, all);
    EXPECT_EQ(json_of(written), nullptr);
    EXPECT_EQ(raw("read_file", in_app_data("all.bin")).bytes, all);

    // An open file takes its writes the same way, and an append keeps what was there.
    auto rid = run("open", in_app_data("all.bin", {{"write", true}, {"append", true}}));
    ASSERT_TRUE(rid.is_number()) << rid.dump();
    // The answer is the number of bytes written. With the append the file grows from 785 to 789
    // bytes, and the 13, 10 pair must not be changed as a line ending.
    EXPECT_EQ(json_of(call(*facility, app, "write", {{"rid", rid}}, scope, std::vector<std::uint8_t>{0, 13, 10, 0})),
              4);
    auto expected = all;
    expected.insert(expected.end(), {0, 13, 10, 0});
    EXPECT_EQ(raw("read_file", in_app_data("all.bin")).bytes, expected);

    // Neither a raw body nor data: refused, and the file is not truncated.
    EXPECT_TRUE(run("write_file", in_app_data("all.bin")).contains("test_error"));
    EXPECT_EQ(raw("read_file", in_app_data("all.bin")).bytes.size(), expected.size());
    Json both = in_app_data("all.bin");
    both["data"] = "text";
    // Two sources of data are ambiguous, so the call is refused rather than one being preferred.
    EXPECT_EQ(json_of(call(*facility, app, "write_file", both, scope, std::vector<std::uint8_t>{1}))["test_error"],
              "data of plugin:fs|write_file was sent both as the raw body and as an argument");
}

TEST_F(FsFacilityTest, AbsolutePathsInsideTheDataFolderAndTheFolderItselfAreAllowed) {
    const auto data = app.paths().app_data.string();
    EXPECT_EQ(run("exists", {{"path", data}}), true);
    Json write = {{"path", data + "/direct.txt"}, {"data", "hello"}};
    EXPECT_EQ(run("write_text_file", write), nullptr);
    EXPECT_EQ(run("read_text_file", {{"path", data + "/direct.txt"}}), "hello");
}

TEST_F(FsFacilityTest, PathsThatLeaveTheScopeAreRefusedHoweverTheyAreSpelt) {
    write_outside("secret.txt", "s");
    // Seen as text, link/secret.txt lies inside the data folder; only following the link shows
    // that it ends in home.
    std::filesystem::create_symlink(app.paths().home, app.paths().app_data / "link");
    const auto home = app.paths().home.string();
    // The "../home" spellings rely on home being a sibling of app_data. In quillmere/../../home
    // the first ".." cancels quillmere and the second leaves the data folder. The last two break
    // the pairing of base and path: an absolute path with a base, and a relative one without.
    const Json cases[] = {
        {{"path", home + "/secret.txt"}},
        in_app_data("../home/secret.txt"),
        in_app_data("quillmere/../../home/secret.txt"),
        in_app_data("link/secret.txt"),
        {{"path", app.paths().app_data.string() + "/../home/secret.txt"}},
        in_app_data("/etc/passwd"),
        {{"path", "relative.txt"}},
    };
    for (const auto& args : cases) {
        for (const char* command : {"read_text_file", "exists", "stat", "remove"})
            EXPECT_TRUE(run(command, args).contains("test_error")) << command << " " << args.dump();
    }
    // The list above includes remove, so the file still being there shows that the refusal came
    // before any effect.
    EXPECT_TRUE(std::filesystem::exists(app.paths().home / "secret.txt"));
}

TEST_F(FsFacilityTest, APercentEscapeIsAPlainNameAndStaysInsideTheScope) {
    // Percent-decoding would turn this name into "..", the parent folder. Taken literally it is an
    // ordinary file name.
    Json write = in_app_data("%2e%2e");
    write["data"] = "x";
    EXPECT_EQ(run("write_text_file", write), nullptr);
    EXPECT_TRUE(std::filesystem::exists(app.paths().app_data / "%2e%2e"));
    // Goes into the literal name, back out, then one level higher, and so ends in home.
    EXPECT_TRUE(run("read_text_file", in_app_data("%2e%2e/../../home/x")).contains("test_error"));
}

TEST_F(FsFacilityTest, ACommandWithoutScopeEntriesAllowsNothing) {
    // Empties both the allow and the deny list; having nothing denied must not count as
    // permission.
    scope = {};
    EXPECT_TRUE(run("exists", in_app_data("x")).contains("test_error"));
}

TEST_F(FsFacilityTest, RenameAndCopyCheckBothPaths) {
    write_outside("outside.txt", "o");
    Json write = in_app_data("a.txt");
    write["data"] = "a";
    run("write_text_file", write);
    // Each path has its own base key, so each is resolved separately; here the source is allowed
    // and only the target leaves the scope.
    Json to_outside = {{"oldPath", "a.txt"},
                       {"newPath", "../home/stolen.txt"},
                       {"options", {{"oldPathBaseDir", kAppData}, {"newPathBaseDir", kAppData}}}};
    EXPECT_TRUE(run("rename", to_outside).contains("test_error"));
    // The reverse case: the source is absolute, and so carries no base key, while the target is
    // allowed.
    Json from_outside = {{"fromPath", app.paths().home.string() + "/outside.txt"},
                         {"toPath", "copy.txt"},
                         {"options", {{"toPathBaseDir", kAppData}}}};
    EXPECT_TRUE(run("copy_file", from_outside).contains("test_error"));
    // Shows that copying works when both paths are inside. It also needs a.txt in its place, so
    // the refused rename must not have moved it.
    Json ok = {{"fromPath", "a.txt"},
               {"toPath", "b.txt"},
               {"options", {{"fromPathBaseDir", kAppData}, {"toPathBaseDir", kAppData}}}};
    EXPECT_EQ(run("copy_file", ok), nullptr);
    EXPECT_EQ(run("read_text_file", in_app_data("b.txt")), "a");
}

TEST_F(FsFacilityTest, OpenFilesAreResourcesThatReadWriteSeekAndTruncate) {
    auto rid = run("create", in_app_data("r.bin"));
    ASSERT_TRUE(rid.is_number()) << rid.dump();
    EXPECT_EQ(run("write", {{"rid", rid}, {"data", "abcdef"}}), 6);
    // The write left the position at 6; the answer 2 shows that the offset counts from the start.
    // Reading 3 bytes from there gives "cde".
    EXPECT_EQ(run("seek", {{"rid", rid}, {"offset", 2}, {"whence", 0}}), 2);
    auto part = raw("read", {{"rid", rid}, {"len", 3}});
    EXPECT_EQ(std::string(part.bytes.begin(), part.bytes.end()), "cde");
    EXPECT_EQ(run("ftruncate", {{"rid", rid}, {"len", 1}}), nullptr);
    EXPECT_EQ(run("fstat", {{"rid", rid}})["size"], 1);
    EXPECT_TRUE(run("read", {{"rid", 9999}}).contains("test_error"));
}

// The number of file descriptors this process holds open.
std::size_t open_descriptors() {
    std::size_t count = 0;
    // The iterator holds a descriptor of its own while it runs and may count it. That is the same
    // on each call, so compare two results instead of relying on one.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST_F(FsFacilityTest, TheResourceTableClosesOpenFilesAndLineReadersAndNeverReusesAnId) {
    auto resources = builtin::resources();
    auto close = [&](const Json& rid) { return json_of(call(*resources, app, "close", {{"rid", rid}})); };
    Json lines = in_app_data("l.txt");
    lines["data"] = "one\ntwo\n";
    ASSERT_EQ(run("write_file", lines), nullptr);

    // Taken after l.txt is written, so that only the file created next can change the count.
    const auto before = open_descriptors();
    auto file = run("create", in_app_data("c.bin"));
    ASSERT_TRUE(file.is_number()) << file.dump();
    EXPECT_EQ(open_descriptors(), before + 1);
    EXPECT_EQ(close(file), nullptr);
    EXPECT_EQ(open_descriptors(), before) << "closing the id closes the file";
    // A closed id must give the same message as one that never existed, for a write and for a
    // second close alike.
    const std::string invalid = "resource id " + file.dump() + " is invalid";
    EXPECT_EQ(run("write", {{"rid", file}, {"data", "x"}})["test_error"], invalid);
    EXPECT_EQ(close(file)["test_error"], invalid) << "an id closes once";

    auto reader = run("read_text_file_lines", in_app_data("l.txt"));
    ASSERT_TRUE(reader.is_number()) << reader.dump();
    // With reuse, a caller still holding the old id would reach someone else's resource.
    EXPECT_GT(reader.get<ResourceId>(), file.get<ResourceId>()) << "a closed id is not given out again";
    EXPECT_EQ(run("read_text_file_lines_next", {{"rid", reader}}), Json::array({"one", false}));
    // Closed after one of two lines, so the reader goes away by the close and not by reaching the
    // end.
    EXPECT_EQ(close(reader), nullptr);
    EXPECT_TRUE(run("read_text_file_lines_next", {{"rid", reader}}).contains("test_error"));

    // Another facility's resource under an id is not an open file of this one.
    struct Other final : Resource {};
    // The id is valid in the shared table but its resource has another type, so finding the id is
    // not enough: the type has to match too.
    auto other = app.resources().add(std::make_shared<Other>());
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(run("read", {{"rid", *other}})["test_error"], "resource id " + std::to_string(*other) + " is invalid");
    // Negative, fractional, text, and 2^40, which cut down to 32 bits would become 0.
    for (const Json& bad : {Json(-1), Json(1.5), Json("1"), Json(std::uint64_t{1} << 40)})
        EXPECT_TRUE(close(bad).contains("test_error")) << bad.dump();
}

TEST_F(FsFacilityTest, LinesAreReadOneAtATimeUntilTheEnd) {
    Json write = in_app_data("lines.txt");
    write["data"] = "one\ntwo\n";
    run("write_text_file", write);
    auto rid = run("read_text_file_lines", in_app_data("lines.txt"));
    EXPECT_EQ(run("read_text_file_lines_next", {{"rid", rid}}), Json::array({"one", false}));
    // The newline after "two" ends that line and does not start an empty third one.
    EXPECT_EQ(run("read_text_file_lines_next", {{"rid", rid}}), Json::array({"two", false}));
    // The end is an answer of its own, with null for the text and true as the flag. It also
    // retires the reader, so the call after it fails.
    EXPECT_EQ(run("read_text_file_lines_next", {{"rid", rid}}), Json::array({nullptr, true}));
    EXPECT_TRUE(run("read_text_file_lines_next", {{"rid", rid}}).contains("test_error"));
}

TEST_F(FsFacilityTest, ReadDirListsEntriesAndSizeCountsAFolder) {
    run("mkdir", in_app_data("d/e", {{"recursive", true}}));
    Json write = in_app_data("d/f.txt");
    write["data"] = "1234";
    run("write_text_file", write);
    auto entries = run("read_dir", in_app_data("d"));
    // The two are e and f.txt: the listing names direct children.
    ASSERT_EQ(entries.size(), 2u);
    // Only the 4 bytes of f.txt count; the empty folder e adds nothing.
    EXPECT_EQ(run("size", in_app_data("d")), 4);
    EXPECT_TRUE(run("remove", in_app_data("d")).contains("test_error")); // not empty, not recursive
    EXPECT_EQ(run("remove", in_app_data("d", {{"recursive", true}})), nullptr);
}

} // namespace
