#pragma once

// The program's own command handler, installed on the builder. It routes the eight commands by
// name: three are answered at once, the other five run as detached tasks (see commands.h,
// downloads.h and updater_commands.h).

#include <vessa/app_handle.h>
#include <vessa/invoke.h>

namespace quillmere {

// Returns false, leaving `call` untouched, when the name is none of the eight; the framework then
// rejects it with "Command {name} not found". Otherwise the call has been answered (inline
// commands) or moved into its task.
bool app_invoke_handler(vessa::AppHandle& app, vessa::Invoke& call);

} // namespace quillmere
