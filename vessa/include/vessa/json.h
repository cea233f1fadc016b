#pragma once

#include <nlohmann/json.hpp>

namespace vessa {
// Objects keep their members in insertion order: several answers and event payloads have a set
// member order that the page (and anyone reading the raw text) sees.
using Json = nlohmann::ordered_json;
} // namespace vessa
