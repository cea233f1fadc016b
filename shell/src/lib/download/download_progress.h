#pragma once

// The "download-progress" event that both download commands send while a body arrives. The
// payload carries no download id, so a listener cannot tell concurrent downloads apart.

#include <cstdint>
#include <optional>

#include <vessa/app_handle.h>
#include <vessa/result.h>

namespace quillmere {

inline constexpr const char* DOWNLOAD_PROGRESS_EVENT = "download-progress";

struct DownloadProgress {
    std::uint64_t bytes_received = 0;
    std::optional<std::uint64_t> total_bytes;
    double percentage = 0;
};

// The share of `total` that `received` is, times 100, not rounded.
double download_percentage(std::uint64_t received, std::uint64_t total);

// `percentage` truncated toward zero, saturating at the ends of the 32-bit range; NaN gives 0.
std::int32_t whole_percentage(double percentage);

vessa::Result<void> emit_download_progress(vessa::AppHandle& app, const DownloadProgress& progress);

} // namespace quillmere
