#pragma once

// A loopback HTTP endpoint for files within the asset scope. Media elements of WebKitGTK cannot
// load custom schemes, so players (and fetch, alike) load files from
// http://127.0.0.1:{port}/{secret}/{percent-encoded path}. The port is chosen by the system and
// the secret is fresh per launch, so another local program cannot guess the address. The server
// runs on a thread of its own, so reading a large file never stalls the window.

#include <memory>
#include <string>
#include <thread>

#include <vessa/result.h>
#include <vessa/scope.h>

namespace vessa::gtk {

class LoopbackServer {
public:
    static Result<std::unique_ptr<LoopbackServer>> start(const PathScope& scope, std::string allowed_origin);
    ~LoopbackServer();

    // "http://127.0.0.1:{port}/{secret}/": a percent-encoded absolute path follows.
    const std::string& base_url() const { return m_base_url; }

    struct State;

private:
    LoopbackServer() = default;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
    std::string m_base_url;
};

} // namespace vessa::gtk
