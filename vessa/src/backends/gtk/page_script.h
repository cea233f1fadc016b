#pragma once

#include <string_view>

namespace vessa::gtk {

// The compiled page-side bridge (vessa/js/bridge.ts), with its two placeholders still in it.
std::string_view bridge_script();

} // namespace vessa::gtk
