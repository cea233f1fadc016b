#pragma once

// A fake application handle that records emits and keeps its folders in a fresh temporary
// folder, an in-memory responder, and a way to run one download command to its answer.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/invoke.h>

#include "http_stream.h"

namespace quillmere::testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class RecordingResponder final : public vessa::InvokeResponder {
public:
    void respond(vessa::InvokeAnswer answer) override;
    std::optional<vessa::InvokeAnswer> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<vessa::InvokeAnswer> m_answer;
};

class FakeApp final : public vessa::AppHandle {
public:
    explicit FakeApp(std::filesystem::path app_data);

    const vessa::Context& context() const override { return m_context; }
    const vessa::AppPaths& paths() const override { return m_paths; }
    const std::vector<std::string>& launch_args() const override { return m_args; }
    vessa::Result<void> emit(std::string_view event, const vessa::Json& payload) override;
    vessa::Result<void> emit_to(std::string_view, std::string_view event, const vessa::Json& payload) override {
        return emit(event, payload);
    }
    vessa::ListenerId listen(std::string, vessa::EventListener) override { return 0; }
    void unlisten(vessa::ListenerId) override {}
    void run_on_main(std::function<void()> work) override { work(); }
    void exit(int) override {}
    bool focus_window(std::string_view) override { return false; }
    vessa::Result<void> open_external(std::string_view) override { return {}; }
    void set_external_opener(ExternalOpener) override {}
    std::string convert_file_src(std::string_view path) const override { return std::string(path); }

    vessa::AppPaths& mutable_paths() { return m_paths; }
    // Runs after each emit is recorded, on the emitting thread.
    void on_emit(std::function<void(const vessa::Event&)> hook);
    void fail_emits(bool fail) { m_fail_emits = fail; }
    std::vector<vessa::Event> emitted() const;

private:
    vessa::Context m_context;
    vessa::AppPaths m_paths;
    std::vector<std::string> m_args{"quillmere"};
    mutable std::mutex m_mutex;
    std::vector<vessa::Event> m_emitted;
    std::function<void(const vessa::Event&)> m_hook;
    bool m_fail_emits = false;
};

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
