#pragma once

// Imports PATH from the user's login shell. A program started from the desktop inherits only the
// session's minimal PATH, not the one the user's shell profile builds, so tools that the user
// installed would not be found without this.

#include <chrono>
#include <string>

#include <vessa/result.h>

namespace quillmere {

inline constexpr std::chrono::milliseconds LOGIN_SHELL_TIMEOUT{5000};

// Runs the shell named by SHELL (else "/bin/zsh") as an interactive login shell with no input,
// reads its environment and sets this process's PATH to the shell's PATH. PATH is left as it was
// when the shell cannot be started, gives no PATH or does not answer within `timeout` (then it
// and anything it started are killed).
vessa::Result<void> import_login_shell_path(std::chrono::milliseconds timeout = LOGIN_SHELL_TIMEOUT);

} // namespace quillmere
