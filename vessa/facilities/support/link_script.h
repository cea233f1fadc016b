#pragma once

// The page script that sends a click on a link with target "_blank" to the system browser
// through a facility command instead of letting the web view navigate.

#include <string>
#include <string_view>

namespace vessa::facilities {

enum class LinkClicks { PrimaryOnly, WithModifiers };

std::string external_link_script(std::string_view command, LinkClicks clicks);

} // namespace vessa::facilities
