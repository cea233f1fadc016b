#pragma once

// Running one download command to its answer with the framework's fake application, and the
// small helpers the download tests share.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/invoke.h>

#include "fake_app.h"
#include "http_stream.h"

namespace quillmere::testing {

using vessa::testing::FakeApp;
using vessa::testing::ScratchDir;

// Each runs its command on this thread, as the command's task would, and returns the answer.
vessa::InvokeAnswer run_to_memory(vessa::AppHandle& app, vessa::Json args, const TransferLimits& limits = {});
vessa::InvokeAnswer run_to_disk(vessa::AppHandle& app, vessa::Json args, const TransferLimits& limits = {});

// The arguments of one download: a fresh id, `url`, `filename` and optional headers.
vessa::Json download_args(const std::string& id, const std::string& url, const std::string& filename,
                          vessa::Json headers = nullptr);

std::string read_file(const std::filesystem::path& path);
std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder);

// Waits until `condition` holds or `limit` passes; returns whether it held.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Lowers the largest file this process may write, so that writes fail part-way as on a full
// disk (EFBIG instead of ENOSPC); the old limit returns when the value is destroyed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();

private:
    std::uint64_t m_previous_soft = 0;
};

class Connection;

// Serves a 1 MiB response that sends 1000 bytes, waits until `resume` is set, then offers enough
// for many more reads: a body during which a test can cancel.
void serve_body_paused_until(Connection& connection, const std::atomic<bool>& resume);
// Cancels `id` at the first event `app` emits and then sets `cancelled`.
void cancel_at_first_event(FakeApp& app, std::string id, std::atomic<bool>& cancelled);

bool id_is_cancelled(const std::string& id);
void request_cancel(const std::string& id);

} // namespace quillmere::testing
