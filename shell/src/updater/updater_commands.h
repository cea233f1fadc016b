#pragma once

// The self-update commands. Each call builds its own updater from the updater facility's
// builder, with the user's token as a Bearer authorization header when one is given.

#include <functional>
#include <optional>
#include <string>

#include <vessa/app_handle.h>
#include <vessa/facilities/updater.h>
#include <vessa/invoke.h>

namespace quillmere {

inline constexpr const char* UPDATE_PROGRESS_EVENT = "update-progress";

// Where a call's builder comes from: the registered facility in the program, a test's own in tests.
using UpdaterBuilderSource = std::function<vessa::Result<vessa::updater::UpdaterBuilder>(vessa::AppHandle&)>;

// The registered facility's builder, trusting the development certificate authority of a build
// that names one.
vessa::Result<vessa::updater::UpdaterBuilder> program_updater_builder(vessa::AppHandle& app);

// The builder with "authorization: Bearer {token}" when a token is given (none at all otherwise),
// built. A token that cannot be a header value fails with "Invalid auth header: ...".
vessa::Result<vessa::updater::Updater> build_authorized_updater(vessa::AppHandle& app,
                                                                const std::optional<std::string>& token,
                                                                const UpdaterBuilderSource& source);

// The forms the dispatcher runs, with the registered facility's builder.
void updater_check(vessa::AppHandle& app, vessa::Invoke call);
void updater_download_and_install(vessa::AppHandle& app, vessa::Invoke call);

void updater_check(vessa::AppHandle& app, vessa::Invoke call, const UpdaterBuilderSource& source);
// After a successful installation the program restarts and the call is never answered.
void updater_download_and_install(vessa::AppHandle& app, vessa::Invoke call, const UpdaterBuilderSource& source);

} // namespace quillmere
