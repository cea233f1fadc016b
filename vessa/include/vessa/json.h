#pragma once

#include <nlohmann/json.hpp>

namespace vessa {
using Json = nlohmann::json;
} // namespace vessa
