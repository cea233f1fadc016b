// download_file_to_memory: a book streamed into memory and answered as raw bytes, with a copy
// written into the cache folder after the answer.

#include <cstdio>
#include <exception>
#include <new>

#include "body_buffer.h"
#include "cache_source.h"
#include "cancel_set.h"
#include "download_path.h"
#include "download_progress.h"
#include "download_request.h"
#include "downloads.h"
#include "partial_file.h"

namespace quillmere {

namespace {

// The loop runs on the command's own thread. Any exception out of it fails this download alone
// instead of the process.
vessa::Result<vessa::SharedBytes> run_read_loop(HttpStream& response, std::optional<std::uint64_t> length,
                                                const std::string& id, vessa::AppHandle& app) {
    try {
        return stream_download_to_memory(response, length, id, app);
    } catch (const std::bad_alloc&) {
        return vessa::Error("Download task failed: out of memory");
    } catch (const std::exception& error) {
        return vessa::Error(std::string("Download task failed: ") + error.what());
    }
}

} // namespace

vessa::Result<vessa::SharedBytes> stream_download_to_memory(HttpStream& response, std::optional<std::uint64_t> length,
                                                            const std::string& id, vessa::AppHandle& app) {
    auto body = std::make_unique<BodyBuffer>(length);
    std::int32_t last_reported = -1;
    BodyTarget target{
        [&] { return cancel_requested(id); },
        [&](std::span<const std::uint8_t> piece) -> vessa::Result<void> {
            if (auto appended = body->append(piece); !appended.ok())
                return vessa::Error("Download task failed: " + appended.error().message);
            return {};
        },
        [&](std::uint64_t received) -> vessa::Result<void> {
            if (!length)
                return {};
            // One event per whole percent keeps a large book from flooding the page with events.
            double percentage = download_percentage(received, *length);
            std::int32_t whole = whole_percentage(percentage);
            if (whole == last_reported)
                return {};
            (void)emit_download_progress(app, {received, length, percentage});
            last_reported = whole;
            return {};
        },
    };
    auto end = VESSA_TRY(read_download_body(response, target));
    if (end == BodyEnd::Cancelled)
        return vessa::Error("Canceled");
    return BodyBuffer::share(std::move(body));
}

void persist_download(const std::filesystem::path& path, const std::string& url, std::span<const std::uint8_t> bytes) {
    auto written = [&]() -> vessa::Result<void> {
        auto file = VESSA_TRY(PartialFile::create(path));
        VESSA_TRY(file.write(bytes));
        return commit_cache_file(file, path, url);
    }();
    if (!written.ok()) {
        // u8string would throw on bytes that are not UTF-8; the line must be written regardless.
        std::fprintf(stderr, "[download_file_to_memory] Failed to persist %s: %s\n", path.c_str(),
                     written.error().message.c_str());
    }
}

void download_file_to_memory(vessa::AppHandle& app, vessa::Invoke call, const TransferLimits& limits) {
    auto opened = open_download(call, limits);
    if (!opened)
        return;
    auto& [args, response, length] = *opened;
    if (response->status() != 200)
        return call.reject(http_error_text(response->status()));
    // The path is resolved only once the head is in, so a bad name still costs the request.
    auto path = resolve_download_path(app.paths(), args.filename);
    if (!path.ok())
        return call.reject(path.error().message);

    auto body = run_read_loop(*response, length, args.id, app);
    response.reset();
    if (!body.ok())
        return call.reject(body.error().message);
    forget_cancel_request(args.id);

    // The answer and the background copy share the one buffer, which stays until both are done
    // with it; the copy starts only after the answer, so the write can never delay the reader.
    vessa::SharedBytes bytes = body.release_value();
    call.resolve_bytes(bytes);
    vessa::spawn_task([path = path.release_value(), url = args.url, bytes = std::move(bytes)] {
        persist_download(path, url, bytes.span());
    });
}

void download_file_to_memory(vessa::AppHandle& app, vessa::Invoke call) {
    download_file_to_memory(app, std::move(call), TransferLimits{});
}

} // namespace quillmere
