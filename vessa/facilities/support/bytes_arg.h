#pragma once

// Bytes that a page hands over with a call: the call's raw body (an ArrayBuffer or typed array on
// the page), or, in a JSON argument, text as its UTF-8 bytes or a list of byte values.

#include <cstdint>
#include <vector>

#include <vessa/invoke.h>
#include <vessa/json.h>
#include <vessa/result.h>

namespace vessa::facilities {

Result<std::vector<std::uint8_t>> bytes_from_json(const Json& data);

// The call's raw body when it was sent with one (moved out of the call), else `data` read as
// above; null `data` without a raw body gives none. Bytes in both places at once are refused,
// since either could be the one meant.
Result<std::optional<std::vector<std::uint8_t>>> call_bytes(Invoke& call, const Json& data);

} // namespace vessa::facilities
