#pragma once

// Launch URLs that reach the running program: through the deep-links facility's event and
// through the arguments of a second launch.

#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/result.h>

namespace quillmere {

// The single-instance facility's callback: a second launch's arguments (program path first) and
// its working directory, delivered on the facility's listener thread.
void on_second_instance(vessa::AppHandle& app, std::vector<std::string> args, std::string cwd);

// The application's setup hook, run once the event loop is ready and window "main" exists.
vessa::Result<void> register_deep_link_handler(vessa::AppHandle& app);

} // namespace quillmere
