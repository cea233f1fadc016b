#pragma once

// What the two download commands share: their arguments, the request with its status rules, the
// announced length of the body and the loop that reads it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <vessa/invoke.h>
#include <vessa/result.h>

#include "http_stream.h"

namespace quillmere {

// The body is cancelled and reported in reads of this size: the cancel set is tested and the
// running total advances per read, even though the bytes themselves reach their destination in
// the larger pieces that curl delivers.
inline constexpr std::size_t DOWNLOAD_READ_SIZE = 8192;

struct DownloadArgs {
    std::string id;
    std::string url;
    std::string filename;
    std::vector<HttpHeader> headers;
};

// Reads `id`, `url`, `filename` and the optional object of strings `headers`; the error is the
// invalid-args text for the first argument that is missing or of the wrong type.
vessa::Result<DownloadArgs> read_download_args(const vessa::Invoke& call);

// Sends the GET and waits for the final response head. A failure to get one, and a status of 400
// or above, come back as "Failed to send request: " and the client's description.
vessa::Result<std::unique_ptr<HttpStream>> send_download_request(const DownloadArgs& args,
                                                                 const TransferLimits& limits);

struct OpenedDownload {
    DownloadArgs args;
    std::unique_ptr<HttpStream> response;
    // The body's announced length, when the response gives a usable one.
    std::optional<std::uint64_t> length;
};

// Reads the arguments and sends the request, up to the final response head. On failure the call
// has been rejected with the invalid-args or "Failed to send request: " text.
std::optional<OpenedDownload> open_download(vessa::Invoke& call, const TransferLimits& limits);

// The rejection text for a final status other than 200.
std::string http_error_text(long status);

// The body's announced length, when the response gives a usable one.
std::optional<std::uint64_t> announced_length(const HttpStream& response);

enum class BodyEnd { Complete, Cancelled };

struct BodyTarget {
    // Asked before every read whether to stop, and once more at the end of the body.
    std::function<bool()> cancelled;
    // Takes each piece that curl delivers, whole, into its destination.
    std::function<vessa::Result<void>(std::span<const std::uint8_t>)> write;
    // Told the bytes received so far after every read.
    std::function<vessa::Result<void>(std::uint64_t)> progress;
};

// Reads the body up to its end into `target`, one read of at most DOWNLOAD_READ_SIZE after the
// other. An error from `write` or `progress` ends the loop with that error; a transfer that
// fails ends it with "Failed to read chunk: " and the client's description.
vessa::Result<BodyEnd> read_download_body(HttpStream& response, const BodyTarget& target);

} // namespace quillmere
