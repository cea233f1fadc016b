#pragma once

// The updater's HTTPS GET on libcurl. Only https addresses are fetched, on every hop: redirects
// are followed here, one request per hop, and the authorization header is dropped from every hop
// after the first. The environment's proxy variables are never read; a proxy is used only when
// one is configured. A connection must stand within the connect limit, and a transfer that
// receives nothing for the stall limit fails.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <vessa/facilities/updater.h>
#include <vessa/result.h>

namespace vessa::updater {

struct ResponseHead {
    long status = 0;
    std::optional<std::uint64_t> content_length;
};

struct GetRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    TransferLimits limits;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::string> proxy;
    std::string user_agent;
    const std::string* ca_bundle = nullptr; // PEM text that replaces the default authorities
};

// Called with the final response's head before any of its body; an error ends the transfer with
// that error. Then with every chunk of the body, in order.
struct ResponseSink {
    std::function<Result<void>(const ResponseHead&)> on_head;
    std::function<Result<void>(std::span<const std::uint8_t>)> on_chunk;
};

// The final status once the body was read in full.
Result<long> https_get(const GetRequest& request, const ResponseSink& sink);

// The authorities curl trusts by default followed by those of `extra_file`, for a build that
// trusts a development authority too.
Result<std::string> ca_bundle_with(const std::filesystem::path& extra_file);

// "404 Not Found": the status and its standard reason phrase.
std::string status_text(long status);

} // namespace vessa::updater
