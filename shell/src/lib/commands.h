#pragma once

// Bodies of the program's task commands. The dispatcher moves each call into a new task and runs
// one of these there; each answers its call exactly once.

#include <vessa/app_handle.h>
#include <vessa/invoke.h>

namespace quillmere {

void app_fetch(vessa::AppHandle& app, vessa::Invoke call);
void updater_check(vessa::AppHandle& app, vessa::Invoke call);
void updater_download_and_install(vessa::AppHandle& app, vessa::Invoke call);

} // namespace quillmere
