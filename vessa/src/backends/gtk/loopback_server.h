#pragma once

// A loopback HTTP endpoint for files within the asset scope. Media elements of WebKitGTK cannot
// load custom schemes, so players (and fetch, alike) load files from
// http://127.0.0.1:{port}/{secret}/{base64url of the absolute path}. The port is chosen by the system and
// the secret is fresh per launch, so another local program cannot guess the address. The server
// runs on a thread of its own, so reading a large file never stalls the window.
//
// The same endpoint carries large raw answers of the command bridge: a page fetch over loopback
// HTTP moves bytes about three times as fast as a custom-scheme answer in this web view. Such an
// answer waits at http://127.0.0.1:{port}/{secret}/answer/{answer secret} and is served once, to a
// request that names the app origin and carries the invoke key, as a bridge call must; an answer
// that nobody fetches is dropped after its lifetime.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <vessa/result.h>
#include <vessa/scope.h>
#include <vessa/shared_bytes.h>

namespace vessa::gtk {

// The file path as it travels in the URL: base64url of its bytes, without padding. The page script
// makes the same token from the UTF-8 of the path.
std::string encode_path_token(std::string_view path);
std::optional<std::string> decode_path_token(std::string_view token);

class LoopbackServer {
public:
    static constexpr std::chrono::milliseconds default_answer_lifetime{std::chrono::seconds(30)};

    // `invoke_key` is the bridge's key, which a request for an answer must carry.
    static Result<std::unique_ptr<LoopbackServer>>
    start(const PathScope& scope, std::string allowed_origin, std::string invoke_key,
          std::chrono::milliseconds answer_lifetime = default_answer_lifetime);
    ~LoopbackServer();

    // "http://127.0.0.1:{port}/{secret}/": the file's token follows.
    const std::string& base_url() const { return m_base_url; }

    // Keeps `bytes` for one fetch and returns their address; any thread may offer. Empty when no
    // secret could be made (the caller then answers on the scheme).
    std::string offer_answer(const SharedBytes& bytes);
    // How many offered answers are still waiting.
    std::size_t waiting_answers() const;

    struct State;

private:
    LoopbackServer() = default;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
    std::string m_base_url;
};

} // namespace vessa::gtk
