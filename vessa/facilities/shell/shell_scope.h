#pragma once

#include <string_view>

namespace vessa::facilities {

// The shell's default scope: mailto, tel, http and https URLs only.
bool shell_default_scope_allows(std::string_view url);

} // namespace vessa::facilities
