/*
 * Carries out the two self-update commands, one that reports whether a newer release exists and
 * one that installs it. Both begin in check_with_token, which turns the call's optional token into
 * an updater and asks it for an update; the first command answers with what it found, the second
 * goes on to download, install and relaunch. No result is kept between commands, so an install
 * makes its own check. The builder source is a parameter, and the two-argument forms at the end
 * pass program_updater_builder for it.
 */
#include "updater_commands.h"

#include <mutex>
#include <vector>

#ifndef QM_UPDATER_EXTRA_CA_FILE
#define QM_UPDATER_EXTRA_CA_FILE ""
#endif

namespace quillmere {

namespace {

// The same six keys are present whether or not there is an update, so the page can read them
// without testing for existence. With no update at version 1.2.0, available is false, version,
// notes and pub_date are null, and current_version is "1.2.0".
vessa::Json update_info(const std::string& current_version, const std::optional<vessa::updater::Update>& update) {
    vessa::Json info = vessa::Json::object();
    info["available"] = update.has_value();
    info["version"] = update ? vessa::Json(update->version) : vessa::Json(nullptr);
    info["current_version"] = current_version;
    info["notes"] = update && update->notes ? vessa::Json(*update->notes) : vessa::Json(nullptr);
    info["pub_date"] = update && update->date ? vessa::Json(*update->date) : vessa::Json(nullptr);
    info["mandatory"] = false;
    return info;
}

vessa::Json update_progress(std::uint64_t downloaded, std::optional<std::uint64_t> total) {
    vessa::Json progress = vessa::Json::object();
    progress["downloaded"] = downloaded;
    progress["total"] = total ? vessa::Json(*total) : vessa::Json(nullptr);
    // Both operands become doubles before the division, since 512 / 2048 in integers would be 0
    // instead of 25.0 percent. With an unknown total the figure stays at 0.0 while "downloaded"
    // keeps growing.
    progress["percentage"] = total ? static_cast<double>(downloaded) / static_cast<double>(*total) * 100.0 : 0.0;
    return progress;
}

// Holds calls that must stay unanswered until the process image is replaced: a dropped call would
// reject on its own.
void keep_unanswered(vessa::Invoke call) {
    static std::mutex mutex;
    // Allocated and not deleted, so no destructor runs at exit that would drop the held calls and
    // thereby reject them.
    static auto* held = new std::vector<vessa::Invoke>();
    std::lock_guard lock(mutex);
    held->push_back(std::move(call));
}

} // namespace

vessa::Result<vessa::updater::UpdaterBuilder> program_updater_builder(vessa::AppHandle& app) {
    auto builder = VESSA_TRY(vessa::facilities::updater_builder(app));
    // The name is a compile-time string and so not null; looking at its first character is enough
    // to tell whether a file was named.
    if (const char* extra = QM_UPDATER_EXTRA_CA_FILE; *extra)
        builder.extra_ca_file(extra);
    return builder;
}

vessa::Result<vessa::updater::Updater> build_authorized_updater(vessa::AppHandle& app,
                                                                const std::optional<std::string>& token,
                                                                const UpdaterBuilderSource& source) {
    auto builder = VESSA_TRY(source(app));
    if (token) {
        if (auto added = builder.header("authorization", "Bearer " + *token); !added)
            return vessa::Error("Invalid auth header: " + added.error().message);
    }
    return builder.build();
}

namespace {

struct Checked {
    vessa::updater::Updater updater;
    // Empty when the check succeeded but found nothing newer; a failed check is the error of the
    // surrounding Result instead.
    std::optional<vessa::updater::Update> update;
};

// Reads the token, builds the updater and checks: the first steps of both commands.
vessa::Result<Checked> check_with_token(vessa::AppHandle& app, const vessa::Invoke& call,
                                        const UpdaterBuilderSource& source) {
    auto token = VESSA_TRY(vessa::optional_string_arg(call, "token"));
    auto updater = VESSA_TRY(build_authorized_updater(app, token, source));
    auto update = updater.check();
    if (!update)
        return vessa::Error("Update check failed: " + update.error().message);
    return Checked{std::move(updater), update.release_value()};
}

} // namespace

void updater_check(vessa::AppHandle& app, vessa::Invoke call, const UpdaterBuilderSource& source) {
    auto checked = check_with_token(app, call, source);
    if (!checked)
        return call.reject(checked.error().message);
    call.resolve(update_info(app.context().version, checked->update));
}

void updater_download_and_install(vessa::AppHandle& app, vessa::Invoke call, const UpdaterBuilderSource& source) {
    auto checked = check_with_token(app, call, source);
    if (!checked)
        return call.reject(checked.error().message);
    if (!checked->update)
        return call.reject("No update available");

    // Refers into `checked`, which has to stay alive until the relaunch below, where its updater
    // also supplies the executable's path.
    const auto& offered = *checked->update;
    auto package = offered.download([&app](std::size_t, std::uint64_t downloaded, std::optional<std::uint64_t> total) {
        // A page that has gone away misses the progress; the download goes on.
        (void)app.emit(UPDATE_PROGRESS_EVENT, update_progress(downloaded, total));
    });
    if (!package)
        return call.reject("Update install failed: " + package.error().message);
    // Download and installation failures carry the same prefix, so the page tells them apart by
    // the rest of the message alone.
    if (auto installed = offered.install(*package); !installed)
        return call.reject("Update install failed: " + installed.error().message);

    // The process is about to become the new program; the page never hears back.
    keep_unanswered(std::move(call));
    vessa::updater::relaunch(app, checked->updater.executable());
}

void updater_check(vessa::AppHandle& app, vessa::Invoke call) {
    updater_check(app, std::move(call), program_updater_builder);
}

void updater_download_and_install(vessa::AppHandle& app, vessa::Invoke call) {
    updater_download_and_install(app, std::move(call), program_updater_builder);
}

} // namespace quillmere
