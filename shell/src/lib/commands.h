#pragma once

// The proxy-fetch command's body. Like the download commands (downloads.h) and the updater commands
// (updater_commands.h), the dispatcher moves each call into a new task and runs it there; each
// answers its call exactly once.

#include <vessa/app_handle.h>
#include <vessa/invoke.h>

namespace quillmere {

void app_fetch(vessa::AppHandle& app, vessa::Invoke call);

} // namespace quillmere
