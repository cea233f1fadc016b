#pragma once

// The two download commands. The dispatcher runs the two-argument forms, which use the default
// transfer limits; tests pass their own limits to shorten the read time-out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/invoke.h>
#include <vessa/result.h>
#include <vessa/shared_bytes.h>

#include "http_stream.h"

namespace quillmere {

void download_file_to_memory(vessa::AppHandle& app, vessa::Invoke call);
void download_file(vessa::AppHandle& app, vessa::Invoke call);
void download_file_to_memory(vessa::AppHandle& app, vessa::Invoke call, const TransferLimits& limits);
void download_file(vessa::AppHandle& app, vessa::Invoke call, const TransferLimits& limits);

// The read loop of download_file_to_memory: the whole body, or "Canceled" or a
// "Failed to read chunk: " text.
vessa::Result<vessa::SharedBytes> stream_download_to_memory(HttpStream& response, std::optional<std::uint64_t> length,
                                                            const std::string& id, vessa::AppHandle& app);

// Writes the background copy of a downloaded book, with the record of the URL it came from; a
// failure only leaves a line on standard error.
void persist_download(const std::filesystem::path& path, const std::string& url, std::span<const std::uint8_t> bytes);

} // namespace quillmere
