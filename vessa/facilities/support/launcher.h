#pragma once

// Hands a URL to the desktop's default handler (xdg-open) as one argument of an argument vector,
// so no shell ever reads it. The launcher's exit status is collected in the background.

#include <string_view>

#include <vessa/result.h>

namespace vessa::facilities {

Result<void> launch_default_handler(std::string_view url);

} // namespace vessa::facilities
