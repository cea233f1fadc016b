/*
 * Computes download percentages and sends them to the page as an event. The functions share no
 * state; the caller computes the percentage, fills a DownloadProgress and passes it to
 * emit_download_progress, which sends it as given.
 */
#include "download_progress.h"

#include <cmath>
#include <limits>

namespace quillmere {

double download_percentage(std::uint64_t received, std::uint64_t total) {
    // A total of 0 does not trap in floating point: 0 of 0 gives NaN and 5 of 0 gives infinity,
    // which whole_percentage turns into 0 and the 32-bit maximum.
    return static_cast<double>(received) / static_cast<double>(total) * 100.0;
}

std::int32_t whole_percentage(double percentage) {
    using Limits = std::numeric_limits<std::int32_t>;
    // NaN and values out of range must be caught before the cast, which is undefined for them.
    // 99.9 becomes 99.
    if (std::isnan(percentage))
        return 0;
    if (percentage >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (percentage <= static_cast<double>(Limits::min()))
        return Limits::min();
    return static_cast<std::int32_t>(percentage);
}

vessa::Result<void> emit_download_progress(vessa::AppHandle& app, const DownloadProgress& progress) {
    vessa::Json payload = vessa::Json::object();
    payload["bytes_received"] = progress.bytes_received;
    // An unknown total is sent as null, so the key is present either way.
    payload["total_bytes"] = progress.total_bytes ? vessa::Json(*progress.total_bytes) : vessa::Json(nullptr);
    payload["percentage"] = progress.percentage;
    return app.emit(DOWNLOAD_PROGRESS_EVENT, payload);
}

} // namespace quillmere
