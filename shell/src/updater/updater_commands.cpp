// The self-update commands. Checking the update endpoint, downloading, verifying and installing
// belong to a later change; until then both commands read their argument as they will and then
// refuse, naming themselves, so the update dialog never sees a pretended result.

#include "../lib/commands.h"

namespace quillmere {

namespace {

void refuse_unavailable(vessa::Invoke call) {
    auto token = vessa::optional_string_arg(call, "token");
    if (!token.ok())
        return call.reject(token.error().message);
    call.reject(call.command() + " is not available in this build");
}

} // namespace

void updater_check(vessa::AppHandle&, vessa::Invoke call) { refuse_unavailable(std::move(call)); }

void updater_download_and_install(vessa::AppHandle&, vessa::Invoke call) { refuse_unavailable(std::move(call)); }

} // namespace quillmere
