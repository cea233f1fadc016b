// Loopback throughput of the in-memory book download against curl (a program, not a test):
//   quillmere-download-bench [MiB] [runs]     default 256 MiB, 3 runs
//
// The download tests' loopback server, inside this program, sends a body of the given size made
// from a 1 MiB pattern, so that serving costs no memory. Each run downloads it once through
// download_file_to_memory (the command body the dispatcher runs, with the tests' fake application
// handle) and once with `curl -o /dev/null` as a child process, alternating which goes first.
// The download's answer is checked byte for byte against the pattern.
//
// Beside them, the same transfer made by libcurl inside this process, dropping the pieces or
// copying them into fresh memory: the floor of a download that keeps its body.
//
// Peak memory is this process's ru_maxrss: the server and the stand-in handle hold almost
// nothing, so what grows is the download's buffer, which the answer and the background write
// share. curl's own peak comes from wait4. The libcurl runs come after the memory is read.

#include <curl/curl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <vessa/invoke.h>

#include "download_test_support.h"
#include "downloads.h"
#include "loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using vessa::testing::FakeApp;
namespace fs = std::filesystem;

constexpr std::size_t PATTERN_SIZE = 1024 * 1024;
constexpr std::uint64_t MIB = 1024 * 1024;

std::vector<std::uint8_t> make_pattern() {
    std::vector<std::uint8_t> pattern(PATTERN_SIZE);
    // Not a multiple of any read size, so a chunk delivered twice or skipped shows up.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>((i * 131 + i / 4093) & 0xff);
    return pattern;
}

const std::vector<std::uint8_t>& pattern() {
    static const auto bytes = make_pattern();
    return bytes;
}

double max_rss_mib(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Every GET gets `size` bytes of the pattern with their Content-Length, sent in 1 MiB pieces.
void serve_pattern(quillmere::testing::Connection& connection, std::uint64_t size) {
    connection.send("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                    std::to_string(size) + "\r\nConnection: close\r\n\r\n");
    const auto& source = pattern();
    for (std::uint64_t sent = 0; sent < size;) {
        std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(PATTERN_SIZE, size - sent));
        connection.send({reinterpret_cast<const char*>(source.data()), count});
        sent += count;
    }
}

// Keeps the answer where the command put it. The tests' recording responder hands out copies,
// which would add two bodies to the peak memory measured here.
struct MovedAnswer final : vessa::InvokeResponder {
    void respond(vessa::InvokeAnswer given) override { answer = std::move(given); }
    std::optional<vessa::InvokeAnswer> answer;
};

struct MemoryRun {
    double seconds = 0;
    std::uint64_t events = 0;
    double copy_seconds = 0; // from the answer until the cache file is in place
};

bool matches_pattern(std::span<const std::uint8_t> bytes) {
    const auto& source = pattern();
    for (std::size_t offset = 0; offset < bytes.size(); offset += PATTERN_SIZE) {
        std::size_t count = std::min(PATTERN_SIZE, bytes.size() - offset);
        if (std::memcmp(bytes.data() + offset, source.data(), count) != 0)
            return false;
    }
    return true;
}

MemoryRun run_in_memory(FakeApp& app, const std::string& url, std::uint64_t size, int run, double& rss_at_answer) {
    const std::string filename = "bench-body.bin";
    const fs::path cached = app.paths().app_data / "quillmere" / filename;
    std::error_code ignored;
    fs::remove(cached, ignored);
    const std::size_t events_before = app.emitted().size();

    auto responder = std::make_shared<MovedAnswer>();
    auto args = quillmere::testing::download_args("bench-" + std::to_string(run), url, filename);
    auto start = Clock::now();
    // The command body with the program's own transfer limits, run on this thread as its task would.
    quillmere::download_file_to_memory(app,
                                       vessa::Invoke("download_file_to_memory", std::move(args), "main", responder));
    auto answered = Clock::now();
    rss_at_answer = std::max(rss_at_answer, max_rss_mib(RUSAGE_SELF));

    if (!responder->answer)
        throw std::runtime_error("download_file_to_memory returned without answering");
    auto& answer = *responder->answer;
    if (answer.kind != vessa::InvokeAnswer::Kind::Bytes)
        throw std::runtime_error("download_file_to_memory failed: " + answer.error);
    if (answer.bytes.size() != size || !matches_pattern(answer.bytes))
        throw std::runtime_error("download_file_to_memory answered " + std::to_string(answer.bytes.size()) +
                                 " bytes that differ from the " + std::to_string(size) + " sent");

    MemoryRun result;
    result.seconds = std::chrono::duration<double>(answered - start).count();
    result.events = app.emitted().size() - events_before;
    // The copy takes its final name only once complete, so its full size means it is done. Waiting
    // keeps one run's disk write out of the next run's transfer.
    auto deadline = Clock::now() + std::chrono::minutes(2);
    for (;;) {
        std::error_code error;
        if (fs::file_size(cached, error) == size && !error)
            break;
        if (Clock::now() > deadline)
            throw std::runtime_error("the background copy did not appear in " + cached.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.copy_seconds = std::chrono::duration<double>(Clock::now() - answered).count();
    return result;
}

// The same transfer made directly with libcurl inside this process, with the download's receive
// buffer size: its write callback either drops each piece (what curl -o /dev/null does) or copies
// it into fresh memory reserved for the body as the command's buffer is. The second is the floor
// for any download that keeps the body: curl's own receive, one copy, and the pages the copy
// touches for the first time.
double run_libcurl(const std::string& url, std::uint64_t size, bool keep) {
    struct Sink {
        std::uint8_t* body = nullptr;
        std::uint64_t received = 0;
    } sink;
    if (keep) {
        void* memory =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED)
            throw std::runtime_error("no memory for the libcurl floor");
        ::madvise(memory, size, MADV_HUGEPAGE);
        sink.body = static_cast<std::uint8_t*>(memory);
    }
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t one, std::size_t count, void* user) {
            auto& sink = *static_cast<Sink*>(user);
            if (sink.body)
                std::memcpy(sink.body + sink.received, data, one * count);
            sink.received += one * count;
            return one * count;
        });
    auto start = Clock::now();
    CURLcode code = curl_easy_perform(curl);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    curl_easy_cleanup(curl);
    if (sink.body)
        ::munmap(sink.body, size);
    if (code != CURLE_OK || sink.received != size)
        throw std::runtime_error(std::string("the libcurl transfer failed: ") + curl_easy_strerror(code));
    return seconds;
}

struct CurlRun {
    double seconds = 0;
    double max_rss_mib = 0;
};

CurlRun run_curl(const std::string& url) {
    auto start = Clock::now();
    pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // --noproxy and no config file: the same direct connection the download makes.
        execlp("curl", "curl", "-q", "--silent", "--show-error", "--fail", "--noproxy", "*", "-o", "/dev/null",
               url.c_str(), static_cast<char*>(nullptr));
        std::perror("curl");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error("wait4 failed");
    auto done = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("curl failed with status " +
                                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return {std::chrono::duration<double>(done - start).count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string list(const std::vector<double>& values) {
    std::string text;
    char number[32];
    for (double value : values) {
        std::snprintf(number, sizeof number, "%s%.3f", text.empty() ? "" : " ", value);
        text += number;
    }
    return text;
}

int run(int argc, char** argv) {
    const long mib = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 256;
    const long runs = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 3;
    if (mib <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: %s [MiB > 0] [runs > 0]\n", argv[0]);
        return 2;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(mib) * MIB;
    pattern();

    vessa::testing::ScratchDir folder;
    FakeApp app(folder.path());
    quillmere::testing::LoopbackServer server(
        [size](const quillmere::testing::ReceivedRequest&, quillmere::testing::Connection& connection) {
            serve_pattern(connection, size);
        });
    const std::string url = server.url("/body.bin");
    const double rss_before = max_rss_mib(RUSAGE_SELF);

    std::vector<double> memory_seconds, curl_seconds, copy_seconds, drop_seconds, keep_seconds;
    std::uint64_t events = 0;
    double rss_at_answer = 0;
    double curl_rss = 0;
    for (long i = 0; i < runs; ++i) {
        // Alternating the order keeps a warm or cold page cache from favouring one side.
        auto memory = [&] {
            auto result = run_in_memory(app, url, size, static_cast<int>(i), rss_at_answer);
            memory_seconds.push_back(result.seconds);
            copy_seconds.push_back(result.copy_seconds);
            events = result.events;
        };
        auto curl = [&] {
            auto result = run_curl(url);
            curl_seconds.push_back(result.seconds);
            curl_rss = std::max(curl_rss, result.max_rss_mib);
        };
        if (i % 2 == 0) {
            memory();
            curl();
        } else {
            curl();
            memory();
        }
    }
    const double rss_after_copy = max_rss_mib(RUSAGE_SELF);
    // After the memory is read: the kept body of these runs would raise the peak otherwise.
    for (long i = 0; i < runs; ++i) {
        drop_seconds.push_back(run_libcurl(url, size, false));
        keep_seconds.push_back(run_libcurl(url, size, true));
    }

    const double memory_rate = static_cast<double>(mib) / median(memory_seconds);
    const double curl_rate = static_cast<double>(mib) / median(curl_seconds);
    std::printf("body: %ld MiB over %s, %ld runs (medians)\n\n", mib, url.c_str(), runs);
    std::printf("  %-26s %9.1f MiB/s   seconds: %s\n", "download_file_to_memory", memory_rate,
                list(memory_seconds).c_str());
    std::printf("  %-26s %9.1f MiB/s   seconds: %s\n", "curl -o /dev/null", curl_rate, list(curl_seconds).c_str());
    std::printf("  %-26s %9.2f\n", "ratio (download / curl)", memory_rate / curl_rate);
    const double drop_rate = static_cast<double>(mib) / median(drop_seconds);
    const double keep_rate = static_cast<double>(mib) / median(keep_seconds);
    std::printf("  %-26s %9.1f MiB/s   seconds: %s\n", "libcurl, pieces dropped", drop_rate,
                list(drop_seconds).c_str());
    std::printf("  %-26s %9.1f MiB/s   seconds: %s\n", "libcurl, pieces kept", keep_rate, list(keep_seconds).c_str());
    std::printf("  %-26s %9.2f\n\n", "ratio (download / kept)", memory_rate / keep_rate);
    std::printf("  progress events per download: %llu\n", static_cast<unsigned long long>(events));
    std::printf("  background copy in place after the answer: %s s\n\n", list(copy_seconds).c_str());
    std::printf("peak memory (ru_maxrss)\n");
    std::printf("  %-26s %9.1f MiB\n", "before the first download", rss_before);
    std::printf("  %-26s %9.1f MiB  (%.2f x the body)\n", "at the answer", rss_at_answer,
                rss_at_answer / static_cast<double>(mib));
    std::printf("  %-26s %9.1f MiB\n", "after the background copy", rss_after_copy);
    std::printf("  %-26s %9.1f MiB\n", "curl", curl_rss);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillmere-download-bench: %s\n", error.what());
        return 1;
    }
}
