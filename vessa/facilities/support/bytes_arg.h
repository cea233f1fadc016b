#pragma once

// Bytes that a page hands over in a JSON argument: text as its UTF-8 bytes, or a list of byte
// values (the bridge takes only JSON arguments).

#include <string>

#include <vessa/json.h>
#include <vessa/result.h>

namespace vessa::facilities {

Result<std::string> bytes_from_json(const Json& data);

} // namespace vessa::facilities
