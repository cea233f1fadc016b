/*
 * Runs the command that returns a download's bytes to the page and saves a copy to the cache in
 * the background. The answer can arrive before the copy is written, so tests that look at the
 * folder wait for it, or sleep briefly to show that nothing appears. Progress goes out once for
 * each whole percent, and only when the length is known. The last tests call the function that
 * saves the copy directly, to check replacement, file mode and cleanup without the network.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "cache_source.h"
#include "download_test_support.h"
#include "downloads.h"
#include "loopback_server.h"

namespace quillmere {
namespace {

using testing::Connection;
using testing::LoopbackServer;
using testing::ReceivedRequest;

std::string as_text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Looks for the ending that temporary files carry while they are written. It finds nothing in a
// missing folder as well.
bool has_temporary_files(const std::filesystem::path& folder) {
    for (const auto& name : testing::folder_entries(folder)) {
        if (name.string().ends_with(".part"))
            return true;
    }
    return false;
}

class DownloadToMemoryTest : public ::testing::Test {
protected:
    // Built in this order because each member uses the one before it.
    testing::ScratchDir m_temp;
    testing::FakeApp m_app{m_temp.path()};
    std::filesystem::path m_cache = m_app.paths().app_data / "quillmere";

    vessa::InvokeAnswer fetch(const std::string& id, const std::string& url, const std::string& filename = "book.pdf") {
        return testing::run_to_memory(m_app, testing::download_args(id, url, filename));
    }
    // Keeps only progress events, so the counts in the tests don't depend on other events the
    // application may emit.
    std::vector<vessa::Event> progress_events() const {
        std::vector<vessa::Event> events;
        for (auto& event : m_app.emitted()) {
            if (event.name == "download-progress")
                events.push_back(event);
        }
        return events;
    }
};

TEST_F(DownloadToMemoryTest, AKnownLengthReportsEachWholePercentOnceAndTheCacheGetsACopy) {
    // 1 MiB in reads of at most 8192 bytes: each read adds less than one percent.
    const std::string body = testing::patterned_body(1 << 20);
    LoopbackServer server([&](const ReceivedRequest&, Connection& connection) {
        connection.respond(200, {"Content-Length: " + std::to_string(body.size())}, body);
    });
    auto answer = fetch("mem-full", server.url("/book.pdf"));
    ASSERT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Bytes) << answer.error;
    EXPECT_EQ(as_text(answer.bytes), body);

    auto events = progress_events();
    // One event for each whole percent from 0 to 100 makes 101. A full read of 8192 bytes is 0.78
    // percent of 1 MiB, so no percent is skipped, and reads that stay within the same percent send
    // nothing.
    ASSERT_EQ(events.size(), 101u);
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& payload = events[i].payload;
        auto received = payload.at("bytes_received").get<std::uint64_t>();
        EXPECT_EQ(payload.at("total_bytes").get<std::uint64_t>(), body.size());
        // Event i must be the first whose truncated percentage is i, which rules out both gaps and
        // repeats.
        EXPECT_EQ(static_cast<int>(payload.at("percentage").get<double>()), static_cast<int>(i));
        // The payload keeps the exact fraction; the whole percent only decides whether an event is
        // sent.
        EXPECT_DOUBLE_EQ(payload.at("percentage").get<double>(), received * 100.0 / body.size());
        EXPECT_GT(received, previous);
        previous = received;
    }
    EXPECT_EQ(previous, body.size());

    // The answer does not wait for the copy, so the test polls for the source record. The reads
    // below follow at once and count on the book being complete by the time its record exists.
    ASSERT_TRUE(testing::eventually([&] { return std::filesystem::exists(cache_source_path(m_cache / "book.pdf")); }));
    EXPECT_EQ(testing::read_file(m_cache / "book.pdf"), body);
    EXPECT_EQ(testing::read_file(cache_source_path(m_cache / "book.pdf")), server.url("/book.pdf"));
    EXPECT_FALSE(has_temporary_files(m_cache));
}

TEST_F(DownloadToMemoryTest, ALengthThatCannotBeReadMeansNoProgressButTheWholeBody) {
    struct Case {
        const char* name;
        std::vector<std::string> header_lines;
        bool known;
    };
    // The last column says whether progress is expected. The plus sign is accepted by the length
    // parser, so 1024 is known there; the other cases leave the total unknown, and the body is
    // then read until the connection ends.
    const Case cases[] = {
        {"no length", {}, false},
        {"plus sign", {"Content-Length: +1024"}, true},
        {"negative", {"Content-Length: -5"}, false},
        {"not a number", {"Content-Length: abc"}, false},
        {"empty", {"Content-Length: "}, false},
    };
    const std::string body = testing::patterned_body(1024);
    LoopbackServer server([&](const ReceivedRequest& request, Connection& connection) {
        // The number in the path is an index into the table: "/1" is answered with the header
        // lines of the second case.
        connection.respond(200, cases[std::stoi(request.target.substr(1))].header_lines, body);
    });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A new application for each case keeps the events of one from being counted for the next.
        testing::FakeApp app(m_temp.path());
        auto answer = testing::run_to_memory(
            app, testing::download_args("mem-len-" + std::to_string(i), server.url("/" + std::to_string(i)), "a.pdf"));
        ASSERT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Bytes) << cases[i].name << ": " << answer.error;
        EXPECT_EQ(as_text(answer.bytes), body) << cases[i].name;
        auto events = app.emitted();
        EXPECT_EQ(!events.empty(), cases[i].known) << cases[i].name;
        if (!events.empty()) {
            EXPECT_EQ(events.back().payload.at("total_bytes"), 1024) << cases[i].name;
        }
    }
}

TEST_F(DownloadToMemoryTest, ASingleChunkSendsOneEventAtOneHundredPercent) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) {
        connection.respond(200, {"Content-Length: 100"}, std::string(100, 'b'));
    });
    auto answer = fetch("mem-one", server.url("/one"));
    // Also guards the event checks: a rejected download would have no bytes and would print its
    // error here.
    ASSERT_EQ(answer.bytes.size(), 100u) << answer.error;
    auto events = progress_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload.at("bytes_received"), 100);
    EXPECT_EQ(events[0].payload.at("total_bytes"), 100);
    EXPECT_DOUBLE_EQ(events[0].payload.at("percentage").get<double>(), 100.0);
}

TEST_F(DownloadToMemoryTest, ABodyShorterThanAnnouncedFailsAndIsNotCached) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) {
        // Sends 3000 of the 5000 bytes announced and then ends, so the read fails part-way.
        connection.respond(200, {"Content-Length: 5000"}, std::string(3000, 'c'));
    });
    auto answer = fetch("mem-short", server.url("/short"));
    EXPECT_TRUE(answer.error.starts_with("Failed to read chunk: ")) << answer.error;
    // Gives a background copy time to appear, since its absence straight after the answer would
    // prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(m_cache / "book.pdf"));
}

TEST_F(DownloadToMemoryTest, AHugeAnnouncedLengthIsNotReservedInFull) {
    // Reserving 2^62 bytes would fail; the download must instead run and report the short body.
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) {
        connection.respond(200, {"Content-Length: 4611686018427387904"}, "tiny");
    });
    auto answer = fetch("mem-huge", server.url("/huge"));
    EXPECT_TRUE(answer.error.starts_with("Failed to read chunk: ")) << answer.error;
}

// The order is request, response head, then path. A bad name is therefore reported only after the
// server has been contacted, as the count of two requests shows.
TEST_F(DownloadToMemoryTest, AFileNameIsJudgedOnlyAfterTheResponseHead) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) { connection.respond(200, {}, "x"); });
    EXPECT_EQ(fetch("mem-name-1", server.url("/a"), "covers/a.png").error,
              "Invalid filename: potential path traversal detected");
    EXPECT_EQ(fetch("mem-name-2", server.url("/b"), "..").error,
              "Invalid filename: cannot extract file name component");
    EXPECT_EQ(server.requests().size(), 2u);

    // The name is good this time, so the error comes from the missing data folder.
    m_app.mutable_paths().app_data.clear();
    EXPECT_EQ(fetch("mem-name-3", server.url("/c")).error,
              "Failed to get app data directory: app_data_dir() returned None");
}

// Differs from the download to disk, which removes the id when it is cancelled: here the id stays
// in the set after the answer. The request goes out even though the cancel was already waiting.
TEST_F(DownloadToMemoryTest, ACancelBeforeTheFirstReadStillSendsTheRequestAndKeepsTheId) {
    LoopbackServer server(
        [](const ReceivedRequest&, Connection& connection) { connection.respond(200, {"Content-Length: 4"}, "data"); });
    testing::request_cancel("mem-cancel-early");
    auto answer = fetch("mem-cancel-early", server.url("/book"));
    EXPECT_EQ(answer.error, "Canceled");
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(testing::id_is_cancelled("mem-cancel-early"));
    // The body has a known length of 4, so a single completed read would have sent an event. None
    // means the cancel was seen before reading.
    EXPECT_TRUE(progress_events().empty());
    // The folder was made when the path was resolved, but no copy is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(testing::folder_entries(m_cache).empty());
}

// The server holds back the rest of the body until the handler has put the id in the set, so the
// cancel can't lose a race against the end of the download.
TEST_F(DownloadToMemoryTest, ACancelDuringTheBodyStopsBeforeTheNextRead) {
    std::atomic<bool> cancelled{false};
    LoopbackServer server([&](const ReceivedRequest&, Connection& connection) {
        testing::serve_body_paused_until(connection, cancelled);
    });
    testing::cancel_at_first_event(m_app, "mem-cancel-mid", cancelled);
    auto answer = fetch("mem-cancel-mid", server.url("/book"));
    EXPECT_EQ(answer.error, "Canceled");
    EXPECT_TRUE(testing::id_is_cancelled("mem-cancel-mid"));
    // The event that asked for the cancel, and at most one more read after it.
    EXPECT_LE(progress_events().size(), 2u);
}

TEST_F(DownloadToMemoryTest, TheIdLeavesTheSetAfterACompleteRead) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) { connection.respond(200, {}, "x"); });
    // The set isn't tied to one application object, so ids left by one test are visible to the
    // next. That is why the tests use different ids.
    testing::request_cancel("mem-other");
    ASSERT_EQ(fetch("mem-done", server.url("/a")).kind, vessa::InvokeAnswer::Kind::Bytes);
    EXPECT_FALSE(testing::id_is_cancelled("mem-done"));
    // Another download's leftover id changes nothing.
    EXPECT_TRUE(testing::id_is_cancelled("mem-other"));
}

TEST_F(DownloadToMemoryTest, TheReaderGetsItsBytesWhenTheBackgroundCopyCannotBeWritten) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) {
        connection.respond(200, {"Content-Length: 6"}, "secret");
    });
    // A folder in the way of the cache file makes the final rename fail.
    std::filesystem::create_directories(m_cache / "book.pdf");
    auto answer = fetch("mem-persist-fails", server.url("/book"));
    // The copy is a convenience for later, so its failure must not turn a finished download into
    // an error.
    ASSERT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Bytes) << answer.error;
    EXPECT_EQ(as_text(answer.bytes), "secret");
    // The failed background copy removes its temporary file and leaves the folder in the way alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(testing::eventually([&] { return !has_temporary_files(m_cache); }));
    EXPECT_TRUE(std::filesystem::is_directory(m_cache / "book.pdf"));
}

// Calls the saving function directly. It has finished when it returns, so the files can be read
// without waiting.
TEST(PersistDownload, WritesTheWholeFileUnderItsNameWithTheUsualMode) {
    testing::ScratchDir temp;
    auto path = temp.path() / "book.pdf";
    std::filesystem::create_directories(temp.path());
    { std::ofstream(path) << "older copy"; }
    persist_download(path, "https://content.example/a/book.pdf", std::vector<std::uint8_t>{'n', 'e', 'w'});
    EXPECT_EQ(testing::read_file(path), "new");
    EXPECT_EQ(testing::read_file(cache_source_path(path)), "https://content.example/a/book.pdf");
    // The replaced copy must leave no temporary file behind either.
    EXPECT_FALSE(has_temporary_files(temp.path()));
    // Another book whose address ends alike takes the name over, with its own record.
    persist_download(path, "https://content.example/b/book.pdf", std::vector<std::uint8_t>{'b'});
    EXPECT_EQ(testing::read_file(path), "b");
    EXPECT_EQ(testing::read_file(cache_source_path(path)), "https://content.example/b/book.pdf");
    // Records are written beside one another in their own folder, which is checked separately
    // because has_temporary_files() does not descend into subfolders.
    EXPECT_FALSE(has_temporary_files(cache_source_path(path).parent_path()));

    // The process mask can be read only by setting it, so it is set to 0 and put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    persist_download(temp.path() / "fresh.pdf", "https://content.example/fresh.pdf", std::vector<std::uint8_t>{'x'});
    struct stat info {};
    ASSERT_EQ(::stat((temp.path() / "fresh.pdf").c_str(), &info), 0);
    // The mode must be the one an ordinary new file gets, not a private one: with a mask of 022,
    // 0666 becomes 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

TEST(PersistDownload, AWriteThatFailsPartWayLeavesNoPartialFile) {
    testing::ScratchDir temp;
    auto path = temp.path() / "book.pdf";
    { std::ofstream(temp.path() / "kept.pdf") << "complete"; }
    // The older book and its record are written by hand, before the limit applies, as the state
    // that a failed save has to preserve.
    std::filesystem::create_directories(temp.path() / ".sources");
    { std::ofstream(cache_source_path(temp.path() / "kept.pdf")) << "https://content.example/kept.pdf"; }
    // 65536 bytes against a limit of 4096, so the save fails after part of the data is written.
    std::vector<std::uint8_t> bytes(64 * 1024, 'z');
    ::testing::internal::CaptureStderr();
    {
        // Both saves run under the limit: the first has no earlier copy, the second would replace
        // one. The limit ends with the block, before the results are read.
        testing::FileSizeLimit limit(4096);
        persist_download(path, "https://content.example/book.pdf", bytes);
        persist_download(temp.path() / "kept.pdf", "https://content.example/other/kept.pdf", bytes);
    }
    std::string log = ::testing::internal::GetCapturedStderr();
    // The function gives its caller no error, so the log line is the only sign of the failure. It
    // must name the path that could not be saved.
    EXPECT_NE(log.find("[download_file_to_memory] Failed to persist " + path.string() + ": "), std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(path));
    // An older complete copy stays as it was, with its record, rather than being replaced by a short one.
    EXPECT_EQ(testing::read_file(temp.path() / "kept.pdf"), "complete");
    EXPECT_EQ(testing::read_file(cache_source_path(temp.path() / "kept.pdf")), "https://content.example/kept.pdf");
    // The failed saves had each written up to 4096 bytes, which must be gone along with their
    // temporary names.
    EXPECT_FALSE(has_temporary_files(temp.path()));
}

} // namespace
} // namespace quillmere
