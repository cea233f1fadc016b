/*
 * Runs the command that downloads straight to a cache file against a server on the local machine,
 * then compares the answer, the progress events and what is left in the cache folder. A finished
 * download leaves the file under its name and a record of its source address in a subfolder.
 * Failures take two forms: some resolve with a JSON object whose success is false, others reject
 * with an error text, and the tests pin which is which. After a failure or a cancel, no partial
 * file may remain and an older copy must be untouched.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "cache_source.h"
#include "download_test_support.h"
#include "loopback_server.h"

namespace quillmere {
namespace {

using testing::Connection;
using testing::LoopbackServer;
using testing::ReceivedRequest;

// The members depend on their order: the application is built on the scratch folder and the cache
// path is read from the application. Being declared first, the scratch folder is also destroyed
// last.
class DownloadToDiskTest : public ::testing::Test {
protected:
    testing::ScratchDir m_temp;
    testing::FakeApp m_app{m_temp.path()};
    std::filesystem::path m_cache = m_app.paths().app_data / "quillmere";

    vessa::InvokeAnswer fetch(const std::string& id, const std::string& url,
                              const std::string& filename = "cover.png") {
        return testing::run_to_disk(m_app, testing::download_args(id, url, filename, {{"accept", "*/*"}}));
    }
    // The exact text of an answer that resolves but reports failure. The error is pasted in
    // unescaped, so it must not contain quotes or backslashes.
    std::string failure(const std::string& error) const {
        return R"({"success":false,"file_path":null,"error":")" + error + R"("})";
    }
};

TEST_F(DownloadToDiskTest, EveryChunkOfAKnownLengthIsReportedAndTheFileIsComplete) {
    const std::string body = testing::patterned_body(20000);
    LoopbackServer server([&](const ReceivedRequest&, Connection& connection) {
        // The announced length is the sum of the three pieces below: 8192 + 8192 + 3616 = 20000.
        // Were they to differ, the body would count as cut short or the last percentage would not
        // be 100.
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n");
        // Pauses between the pieces make each piece one read.
        for (auto [start, size] : {std::pair{0, 8192}, {8192, 8192}, {16384, 3616}}) {
            connection.send(std::string_view(body).substr(start, size));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    });
    auto answer = fetch("disk-full", server.url("/cover.png"));
    auto path = (m_cache / "cover.png").string();
    ASSERT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Json) << answer.error;
    EXPECT_EQ(answer.json, R"({"success":true,"file_path":")" + path + R"(","error":null})");
    EXPECT_EQ(testing::read_file(path), body);
    // The count also shows that no temporary file is left, because a hidden file would be listed
    // too.
    EXPECT_EQ(testing::folder_entries(m_cache).size(), 2u) << "the file and the folder of source records";
    EXPECT_EQ(testing::read_file(cache_source_path(path)), server.url("/cover.png"));

    auto events = m_app.emitted();
    ASSERT_EQ(events.size(), 3u);
    // Each value is the bytes received so far over 20000: 8192 gives 40.96, 16384 gives 81.92 and
    // 20000 gives 100. The command reports every chunk here, while the one that downloads to
    // memory reports each whole percent once.
    const double expected[] = {40.96, 81.92, 100.0};
    const std::uint64_t received[] = {8192, 16384, 20000};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].name, "download-progress");
        EXPECT_EQ(events[i].payload.at("bytes_received"), received[i]);
        EXPECT_EQ(events[i].payload.at("total_bytes"), 20000);
        EXPECT_NEAR(events[i].payload.at("percentage").get<double>(), expected[i], 1e-9);
    }
    EXPECT_FALSE(testing::id_is_cancelled("disk-full"));
}

TEST_F(DownloadToDiskTest, AnotherUrlOfTheSameNameReplacesTheFileAndItsRecord) {
    LoopbackServer server([](const ReceivedRequest& request, Connection& connection) {
        // The body is cut from the address so that the two downloads can be told apart:
        // "/first/cover.png" answers "first/" and "/secnd/cover.png" answers "secnd/". Both folder
        // names have five letters, which keeps the fixed length of 6 right.
        connection.respond(200, {"Content-Length: 6"}, request.target.substr(1, 6));
    });
    const auto path = m_cache / "cover.png";
    const std::string first = server.url("/first/cover.png"), second = server.url("/secnd/cover.png");
    ASSERT_EQ(fetch("disk-same-name-1", first).kind, vessa::InvokeAnswer::Kind::Json);
    EXPECT_EQ(testing::read_file(path), "first/");
    EXPECT_EQ(testing::read_file(cache_source_path(path)), first);
    ASSERT_EQ(fetch("disk-same-name-2", second).kind, vessa::InvokeAnswer::Kind::Json);
    EXPECT_EQ(testing::read_file(path), "secnd/");
    // The record has to change along with the file; otherwise the new bytes would be credited to
    // the first address.
    EXPECT_EQ(testing::read_file(cache_source_path(path)), second);
}

// Progress needs a total and at least one chunk. The plain response has a chunk but no length, and
// the empty one has a length of 0 and no chunk, so neither sends an event. Both still produce a
// file.
TEST_F(DownloadToDiskTest, WithoutALengthOrWithAnEmptyBodyNoProgressIsSent) {
    LoopbackServer server([](const ReceivedRequest& request, Connection& connection) {
        if (request.target == "/empty")
            return connection.respond(200, {"Content-Length: 0"});
        connection.respond(200, {}, "no length given");
    });
    auto plain = fetch("disk-nolen", server.url("/plain"), "plain.txt");
    EXPECT_NE(plain.json.find(R"("success":true)"), std::string::npos) << plain.error;
    EXPECT_EQ(testing::read_file(m_cache / "plain.txt"), "no length given");
    auto empty = fetch("disk-empty", server.url("/empty"), "empty.txt");
    EXPECT_NE(empty.json.find(R"("success":true)"), std::string::npos) << empty.error;
    EXPECT_TRUE(std::filesystem::exists(m_cache / "empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(m_cache / "empty.txt"), 0u);
    EXPECT_TRUE(m_app.emitted().empty());
}

TEST_F(DownloadToDiskTest, StatusesNamesAndFoldersResolveOrRejectAsTheyShould) {
    LoopbackServer server([](const ReceivedRequest& request, Connection& connection) {
        // The path of the request chooses the status, so "/204" is answered with 204.
        connection.respond(std::stoi(request.target.substr(1)), {"Content-Length: 0"});
    });
    // This has to come before the first 200 response, which creates the cache folder and would
    // spoil the check that follows. A 204 resolves with a failure object, while the 404 below
    // rejects.
    EXPECT_EQ(fetch("d1", server.url("/204")).json, failure("HTTP error: 204"));
    EXPECT_FALSE(std::filesystem::exists(m_cache)) << "no folder or file before the status is known";
    EXPECT_TRUE(fetch("d2", server.url("/404")).error.starts_with("Failed to send request: "));

    // The folder is made before the name is judged.
    EXPECT_EQ(fetch("d3", server.url("/200"), "covers/a.png").json,
              failure("Invalid filename: potential path traversal detected"));
    // Checked first because folder_entries() also returns nothing for a folder that does not
    // exist.
    EXPECT_TRUE(std::filesystem::is_directory(m_cache));
    EXPECT_TRUE(testing::folder_entries(m_cache).empty());
    EXPECT_EQ(fetch("d4", server.url("/200"), "\\a.png").json,
              failure("Invalid filename: potential path traversal detected"));
    // A name without a last component rejects with plain text, whereas a traversal attempt
    // resolves with a failure object.
    EXPECT_EQ(fetch("d5", server.url("/200"), "").error, "Invalid filename: cannot extract file name component");
    EXPECT_EQ(fetch("d6", server.url("/200"), "..").error, "Invalid filename: cannot extract file name component");

    // The fixture's cache path was computed at the start and does not follow this change, so the
    // checks from here on look only at the error.
    m_app.mutable_paths().app_data.clear();
    EXPECT_EQ(fetch("d7", server.url("/200")).error, "Failed to get app data directory: app_data_dir() returned None");
    m_app.mutable_paths().app_data = m_temp.path() / "blocked";
    { std::ofstream(m_temp.path() / "blocked") << "a file, not a folder"; }
    EXPECT_TRUE(fetch("d8", server.url("/200")).error.starts_with("Failed to create directory: "));
}

// Covers a cancel that arrives during the body and one that is already waiting when the download
// starts. In both cases the command takes the id out of the set, so a later download with the same
// id is not cancelled by it.
TEST_F(DownloadToDiskTest, ACancelDeletesThePartialFileAndRemovesTheId) {
    std::atomic<bool> cancelled{false};
    LoopbackServer server([&](const ReceivedRequest& request, Connection& connection) {
        if (request.target == "/early")
            return connection.respond(200, {"Content-Length: 1048576"}, std::string(1048576, 'e'));
        testing::serve_body_paused_until(connection, cancelled);
    });
    testing::cancel_at_first_event(m_app, "disk-cancel-mid", cancelled);
    EXPECT_EQ(fetch("disk-cancel-mid", server.url("/mid")).json, failure("Canceled"));
    // The first 1000 bytes cause the event that cancels; the bound leaves room for one more before
    // the cancel is noticed.
    EXPECT_LE(m_app.emitted().size(), 2u);
    EXPECT_FALSE(testing::id_is_cancelled("disk-cancel-mid"));
    EXPECT_TRUE(testing::folder_entries(m_cache).empty());

    testing::request_cancel("disk-cancel-early");
    EXPECT_EQ(fetch("disk-cancel-early", server.url("/early")).json, failure("Canceled"));
    EXPECT_FALSE(testing::id_is_cancelled("disk-cancel-early"));
    EXPECT_TRUE(testing::folder_entries(m_cache).empty());
    // One request for each download: the early cancel does not prevent its request from being
    // sent.
    EXPECT_EQ(server.requests().size(), 2u);
}

// Breaks a download in three ways, with a short body, a failing write and a failing event, and
// looks at the folder once at the end. The counts there cover all three.
TEST_F(DownloadToDiskTest, AFailedDownloadNeverLeavesAFileUnderTheFinalName) {
    LoopbackServer server([](const ReceivedRequest& request, Connection& connection) {
        if (request.target == "/short")
            return connection.respond(200, {"Content-Length: 50000"}, std::string(20000, 's'));
        connection.respond(200, {"Content-Length: 65536"}, std::string(65536, 'w'));
    });
    // An older complete copy must survive a failed refresh of the same name.
    std::filesystem::create_directories(m_cache / ".sources");
    { std::ofstream(m_cache / "kept.png") << "complete"; }
    { std::ofstream(cache_source_path(m_cache / "kept.png")) << "https://content.example/kept.png"; }

    auto short_body = fetch("disk-short", server.url("/short"), "short.png");
    EXPECT_TRUE(short_body.error.starts_with("Failed to read chunk: ")) << short_body.error;

    // Declared outside the block so that the file size limit is lifted before the answer is
    // examined.
    vessa::InvokeAnswer disk_full;
    {
        // The body is 65536 bytes. A write that crosses the limit is cut off at 4096 bytes, and
        // the next one fails, so the error comes after some bytes have already reached the file.
        testing::FileSizeLimit limit(4096);
        disk_full = fetch("disk-write", server.url("/write"), "kept.png");
    }
    EXPECT_TRUE(disk_full.error.starts_with("Failed to write chunk: ")) << disk_full.error;

    // Stays switched on for the rest of the test, so this download comes last. An event that can't
    // be sent ends the download instead of being ignored.
    m_app.fail_emits(true);
    auto no_events = fetch("disk-emit", server.url("/emit"), "emit.png");
    EXPECT_EQ(no_events.error, "Failed to emit progress: the event bridge is closed");

    auto entries = testing::folder_entries(m_cache);
    // The two entries are kept.png and the .sources folder, both made by the test itself.
    ASSERT_EQ(entries.size(), 2u) << "partial or temporary files were left";
    EXPECT_EQ(testing::read_file(m_cache / "kept.png"), "complete");
    EXPECT_EQ(testing::read_file(cache_source_path(m_cache / "kept.png")), "https://content.example/kept.png");
    EXPECT_EQ(testing::folder_entries(m_cache / ".sources").size(), 1u);
}

} // namespace
} // namespace quillmere
