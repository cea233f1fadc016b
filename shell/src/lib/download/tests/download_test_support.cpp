/*
 * Runs a download command to its answer on the calling thread and supplies the tools the tests
 * need to disturb it: a cap on file size, a server body that pauses, and a cancel sent from inside
 * an event. The paused body and the cancel work as a pair through one atomic flag, which the event
 * handler sets and the server thread waits for. Cancelled ids live in a set reached through a
 * lock, so a test can look into it while a download runs.
 */
#include "download_test_support.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include <csignal>
#include <thread>

#include <sys/resource.h>

#include "cancel_set.h"
#include "downloads.h"
#include "loopback_server.h"

namespace quillmere::testing {

namespace {

using DownloadCommand = void (*)(vessa::AppHandle&, vessa::Invoke, const TransferLimits&);

// The command writes its answer to the responder shared with it. It has to answer before it
// returns, so the wait is zero and a missing answer throws instead of hanging the test.
vessa::InvokeAnswer run_download(const char* name, DownloadCommand command, vessa::AppHandle& app, vessa::Json args,
                                 const TransferLimits& limits) {
    auto responder = std::make_shared<vessa::testing::AnswerBox>();
    command(app, vessa::Invoke(name, std::move(args), "main", responder), limits);
    auto answer = responder->wait(std::chrono::milliseconds(0));
    if (!answer)
        throw std::logic_error(std::string(name) + " returned without answering");
    return *answer;
}

} // namespace

vessa::InvokeAnswer run_to_memory(vessa::AppHandle& app, vessa::Json args, const TransferLimits& limits) {
    return run_download("download_file_to_memory", download_file_to_memory, app, std::move(args), limits);
}

vessa::InvokeAnswer run_to_disk(vessa::AppHandle& app, vessa::Json args, const TransferLimits& limits) {
    return run_download("download_file", download_file, app, std::move(args), limits);
}

vessa::Json download_args(const std::string& id, const std::string& url, const std::string& filename,
                          vessa::Json headers) {
    vessa::Json args = {{"id", id}, {"url", url}, {"filename", filename}};
    // Without headers the member is left out altogether, not sent as null.
    if (!headers.is_null())
        args["headers"] = std::move(headers);
    return args;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    // With an error code, a folder that can't be opened gives an end iterator instead of an
    // exception. A missing folder and an empty one therefore both return no entries.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        entries.push_back(entry.path().filename());
    return entries;
}

// The condition is tested before the clock, so it runs at least once even with a limit of zero.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Lowers the soft limit and leaves the hard one alone, since an unprivileged process can raise the
// soft limit again only up to the hard one. The limit covers the whole process, so keep the
// object's scope small. The signal stays ignored after the object is gone.
FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    // Past the limit the kernel sends SIGXFSZ, which would end the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previous_soft = limit.rlim_cur;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previous_soft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Sends 1000 + 64 * 8192 = 525288 of the 1048576 bytes announced, so the body can't complete and a
// download that missed the cancel can't end in success.
void serve_body_paused_until(Connection& connection, const std::atomic<bool>& resume) {
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n\r\n");
    connection.send(std::string(1000, 'p'));
    eventually([&] { return resume.load(); });
    for (int i = 0; i < 64; ++i)
        connection.send(std::string(8192, 'q'));
    connection.hold(std::chrono::seconds(5));
}

void cancel_at_first_event(FakeApp& app, std::string id, std::atomic<bool>& cancelled) {
    app.on_emit([&cancelled, id = std::move(id)](const vessa::Event&) {
        if (!cancelled.load()) {
            // The id must be in the set before the flag is raised: the flag lets the server send
            // more, and the next check has to find the cancel already there.
            request_cancel(id);
            cancelled = true;
        }
    });
}

bool id_is_cancelled(const std::string& id) {
    auto found = cancelled_downloads().with_lock([&](auto& ids) { return ids.contains(id); });
    return found.ok() && found.value();
}

void request_cancel(const std::string& id) {
    (void)cancelled_downloads().with_lock([&](auto& ids) { ids.insert(id); });
}

} // namespace quillmere::testing
