// download_file: a media file streamed straight into the cache folder, answered with a small
// DownloadResult record.

#include "cache_source.h"
#include "cancel_set.h"
#include "download_path.h"
#include "download_progress.h"
#include "download_request.h"
#include "downloads.h"
#include "partial_file.h"

namespace quillmere {

namespace {

// The result goes to the page as success, file_path, error, in this order; member by member into an
// ordered object, since the default JSON object would sort them by name.
void resolve_result(vessa::Invoke& call, const std::optional<std::string>& file_path,
                    const std::optional<std::string>& error) {
    nlohmann::ordered_json result;
    result["success"] = file_path.has_value();
    result["file_path"] = file_path ? nlohmann::ordered_json(*file_path) : nlohmann::ordered_json(nullptr);
    result["error"] = error ? nlohmann::ordered_json(*error) : nlohmann::ordered_json(nullptr);
    call.resolve_json_text(result.dump());
}

void resolve_failure(vessa::Invoke& call, std::string error) { resolve_result(call, std::nullopt, std::move(error)); }

} // namespace

void download_file(vessa::AppHandle& app, vessa::Invoke call, const TransferLimits& limits) {
    auto opened = open_download(call, limits);
    if (!opened)
        return;
    // Named references rather than a structured binding: the lambdas below use them, which not
    // every compiler of the native lint accepts for bindings yet.
    auto& args = opened->args;
    auto& response = opened->response;
    const auto& length = opened->length;
    if (response->status() != 200)
        return resolve_failure(call, http_error_text(response->status()));

    auto folder = ensure_cache_folder(app.paths());
    if (!folder.ok())
        return call.reject(folder.error().message);
    switch (auto problem = check_download_filename(args.filename)) {
    case FilenameProblem::None: break;
    case FilenameProblem::PathTraversal: return resolve_failure(call, filename_problem_text(problem));
    default: return call.reject(filename_problem_text(problem));
    }
    auto path = *folder / std::filesystem::path(args.filename);

    // The body goes to a temporary file that takes the final name only when it is complete; on
    // every other way out the file is dropped and with it the partial body.
    auto created = PartialFile::create(path);
    if (!created.ok())
        return call.reject("Failed to create file: " + created.error().message);
    auto file = created.release_value();
    BodyTarget target{
        [&] { return take_cancel_request(args.id); },
        [&](std::span<const std::uint8_t> piece) -> vessa::Result<void> {
            if (auto written = file.write(piece); !written.ok())
                return vessa::Error("Failed to write chunk: " + written.error().message);
            return {};
        },
        [&](std::uint64_t received) -> vessa::Result<void> {
            if (!length)
                return {};
            auto emitted = emit_download_progress(app, {received, length, download_percentage(received, *length)});
            if (!emitted.ok())
                return vessa::Error("Failed to emit progress: " + emitted.error().message);
            return {};
        },
    };
    auto body = read_download_body(*response, target);
    if (!body.ok())
        return call.reject(body.error().message);
    if (body.value() == BodyEnd::Cancelled) {
        file.discard();
        return resolve_failure(call, "Canceled");
    }
    forget_cancel_request(args.id);
    response.reset();
    if (auto committed = commit_cache_file(file, path, args.url); !committed.ok())
        return call.reject("Failed to write chunk: " + committed.error().message);
    resolve_result(call, path.string(), std::nullopt);
}

void download_file(vessa::AppHandle& app, vessa::Invoke call) { download_file(app, std::move(call), TransferLimits{}); }

} // namespace quillmere
