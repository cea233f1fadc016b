#pragma once

// One HTTP transfer of the page's fetch, run by libcurl on its own thread. The response's head is
// handed over as soon as it is known; the body follows as chunks that the page pulls, each chunk
// everything that arrived since the last pull, with a bounded buffer in between so that a slow
// reader holds the download back instead of filling memory. Cancelling at any point ends the
// transfer and frees its connection.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <vessa/json.h>
#include <vessa/result.h>

namespace vessa::httpfac {

struct RequestSpec {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::vector<std::uint8_t>> body;
};

struct ResponseHead {
    long status = 0;
    std::string status_text;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string url;
};

// What every transfer shares: one cookie store in memory (so concurrent transfers see each
// other's cookies), read from the cookie file once and written back after every transfer.
class CookieStore {
public:
    explicit CookieStore(std::filesystem::path file);
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Attaches the store to a transfer's handle; only the first one reads the file.
    void attach(void* curl);
    // Writes the store to the file (readable by the user only) as the handle ends.
    void finish(void* curl);

private:
    std::filesystem::path m_file;
    std::mutex m_mutex;
    bool m_loaded = false;
    void* m_share = nullptr;
    std::mutex m_share_locks[8];
    static void lock(void*, int data, int, void* self);
    static void unlock(void*, int data, void* self);
};

class Transfer {
public:
    Transfer(RequestSpec spec, std::shared_ptr<CookieStore> cookies);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Starts the transfer; `on_head` runs once, on the transfer's thread, with the head or the failure.
    // False when it was started before.
    bool start(std::function<void(Result<ResponseHead>)> on_head);
    // Waits for the body's next bytes and takes all that arrived: bytes, an empty vector at the
    // end, or the failure.
    Result<std::vector<std::uint8_t>> next_chunk();
    // Ends the transfer wherever it is; waiting readers get an error.
    void cancel();

private:
    void run();
    std::size_t on_body(const char* data, std::size_t size);
    void on_header_line(std::string_view line);
    void deliver_head();
    void read_head_info();

    RequestSpec m_spec;
    std::shared_ptr<CookieStore> m_cookies;
    std::function<void(Result<ResponseHead>)> m_on_head;
    std::thread m_thread;
    void* m_curl = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    ResponseHead m_head;
    bool m_head_sent = false;
    std::vector<std::uint8_t> m_buffered;
    bool m_finished = false;
    std::optional<std::string> m_failure;
    bool m_cancelled = false;
};

// The failure text of a libcurl code: network failures carry "error sending request" and the
// words the web client's network-failure rule looks for ("connection", "timeout", "dns"); no text
// ever holds the URL, which may carry tokens.
std::string failure_text(int curl_code);

} // namespace vessa::httpfac
