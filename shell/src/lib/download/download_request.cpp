/*
 * Carries a download from the page's arguments to the end of its body, leaving the destination to
 * the caller. open_download reads the arguments, sends the request and works out the announced
 * length, rejecting the call itself when a step fails. The caller then passes the opened response
 * to read_download_body with a BodyTarget, whose callbacks decide about stopping, store the bytes
 * and report progress.
 */
#include "download_request.h"

#include "content_length.h"

namespace quillmere {

namespace {

vessa::Result<std::vector<HttpHeader>> read_headers_arg(const vessa::Invoke& call) {
    const auto& args = call.args();
    auto it = args.find("headers");
    // Missing and null headers both mean none. A single value that is not a string fails the whole
    // argument instead of being skipped.
    if (it == args.end() || it->is_null())
        return std::vector<HttpHeader>{};
    if (!it->is_object())
        return vessa::invalid_args_error(call.command(), "headers",
                                         std::string("invalid type: ") + it->type_name() + ", expected a map");
    std::vector<HttpHeader> headers;
    for (const auto& [name, value] : it->items()) {
        if (!value.is_string())
            return vessa::invalid_args_error(call.command(), "headers",
                                             std::string("invalid type: ") + value.type_name() + ", expected a string");
        headers.push_back({name, value.get<std::string>()});
    }
    return headers;
}

} // namespace

vessa::Result<DownloadArgs> read_download_args(const vessa::Invoke& call) {
    DownloadArgs args;
    // The order decides which error the page sees: VESSA_TRY returns at the first bad argument, so
    // a call lacking both id and url is told about id.
    args.id = VESSA_TRY(vessa::required_string_arg(call, "id"));
    args.url = VESSA_TRY(vessa::required_string_arg(call, "url"));
    args.filename = VESSA_TRY(vessa::required_string_arg(call, "filename"));
    args.headers = VESSA_TRY(read_headers_arg(call));
    return args;
}

vessa::Result<std::unique_ptr<HttpStream>> send_download_request(const DownloadArgs& args,
                                                                 const TransferLimits& limits) {
    const std::string prefix = "Failed to send request: ";
    auto opened = HttpStream::open(args.url, args.headers, limits);
    if (!opened.ok())
        return vessa::Error(prefix + opened.error().message);
    auto response = opened.release_value();
    long status = response->status();
    // Statuses below 400 are returned as a normal response, so a caller that accepts nothing but
    // 200 has to test for it, with http_error_text for the message.
    if (status >= 400) {
        const char* kind = status < 500 ? "client error" : "server error";
        return vessa::Error(prefix + "HTTP status " + kind + " (" + std::to_string(status) + ") for url (" +
                            url_for_message(response->url()) + ")");
    }
    return response;
}

// An empty result means the call has already been answered and must not be answered again. With a
// value, the call is still open and the caller owes the answer.
std::optional<OpenedDownload> open_download(vessa::Invoke& call, const TransferLimits& limits) {
    auto args = read_download_args(call);
    if (!args.ok()) {
        call.reject(args.error().message);
        return std::nullopt;
    }
    auto sent = send_download_request(*args, limits);
    if (!sent.ok()) {
        call.reject(sent.error().message);
        return std::nullopt;
    }
    auto response = sent.release_value();
    auto length = announced_length(*response);
    return OpenedDownload{args.release_value(), std::move(response), length};
}

std::string http_error_text(long status) { return "HTTP error: " + std::to_string(status); }

std::optional<std::uint64_t> announced_length(const HttpStream& response) {
    return parse_content_length(response.header("content-length"));
}

// Three outcomes are kept apart: an error from a callback, a cancel and a failed transfer. The
// lambda notes the first two in failure and cancelled, since Next::Stop itself carries no reason.
vessa::Result<BodyEnd> read_download_body(HttpStream& response, const BodyTarget& target) {
    std::uint64_t received = 0;
    std::optional<vessa::Error> failure;
    bool cancelled = false;
    auto delivered = response.read_body([&](std::span<const std::uint8_t> piece) {
        // A piece of 20000 bytes makes three reads, of 8192, 8192 and 3616 bytes, reporting totals
        // of 8192, 16384 and 20000. An empty piece makes none and is neither written nor reported.
        for (std::size_t offset = 0; offset < piece.size(); offset += DOWNLOAD_READ_SIZE) {
            // Tested before the write, so a cancel seen at the first read keeps the piece out. One
            // seen at a later read finds the whole piece already written, though received counts
            // just part of it.
            if (target.cancelled()) {
                cancelled = true;
                return HttpStream::Next::Stop;
            }
            // The piece goes into place at once; the reads after its first only count it.
            if (offset == 0) {
                if (auto written = target.write(piece); !written.ok()) {
                    failure = written.release_error();
                    return HttpStream::Next::Stop;
                }
            }
            received += std::min(DOWNLOAD_READ_SIZE, piece.size() - offset);
            if (auto reported = target.progress(received); !reported.ok()) {
                failure = reported.release_error();
                return HttpStream::Next::Stop;
            }
        }
        return HttpStream::Next::More;
    });
    // The noted reasons are looked at before delivered, so a stop asked for here is not reported
    // as a failed read, whatever read_body returns for it.
    if (failure)
        return std::move(*failure);
    if (cancelled)
        return BodyEnd::Cancelled;
    if (!delivered.ok())
        return vessa::Error("Failed to read chunk: " + delivered.error().message);
    // The end of the body is a read too: a cancel that came meanwhile still counts.
    if (target.cancelled())
        return BodyEnd::Cancelled;
    return BodyEnd::Complete;
}

} // namespace quillmere
