#pragma once

// A loopback HTTP endpoint for files within the asset scope. Media elements of WebKitGTK cannot
// load custom schemes, so players (and fetch, alike) load files from
// http://127.0.0.1:{port}/{secret}/{base64url of the absolute path}. The port is chosen by the system and
// the secret is fresh per launch, so another local program cannot guess the address. The server
// runs on a thread of its own, so reading a large file never stalls the window.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <vessa/result.h>
#include <vessa/scope.h>

namespace vessa::gtk {

// The file path as it travels in the URL: base64url of its bytes, without padding. The page script
// makes the same token from the UTF-8 of the path.
std::string encode_path_token(std::string_view path);
std::optional<std::string> decode_path_token(std::string_view token);

class LoopbackServer {
public:
    static Result<std::unique_ptr<LoopbackServer>> start(const PathScope& scope, std::string allowed_origin);
    ~LoopbackServer();

    // "http://127.0.0.1:{port}/{secret}/": the file's token follows.
    const std::string& base_url() const { return m_base_url; }

    struct State;

private:
    LoopbackServer() = default;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
    std::string m_base_url;
};

} // namespace vessa::gtk
