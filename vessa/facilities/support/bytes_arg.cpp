/*
 * Turns what a page sent with a call into one byte vector. `call_bytes` looks at the raw body
 * first and turns to `bytes_from_json` only when there is none and `data` is not null.
 */
#include "bytes_arg.h"

namespace vessa::facilities {

Result<std::vector<std::uint8_t>> bytes_from_json(const Json& data) {
    if (data.is_string()) {
        const auto& text = data.get_ref<const std::string&>();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    if (!data.is_array())
        return make_error("data must be text or a list of bytes");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(data.size());
    for (const Json& b : data) {
        // The check runs on the 64-bit value before it is narrowed: 256 is refused here, where the
        // cast alone would turn it into 0.
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
            return make_error("data must be text or a list of bytes");
        bytes.push_back(static_cast<std::uint8_t>(b.get<std::int64_t>()));
    }
    return bytes;
}

Result<std::optional<std::vector<std::uint8_t>>> call_bytes(Invoke& call, const Json& data) {
    if (call.raw_body()) {
        if (!data.is_null())
            return make_error("data of " + call.command() + " was sent both as the raw body and as an argument");
        return call.take_raw_body();
    }
    if (data.is_null())
        return std::optional<std::vector<std::uint8_t>>{};
    return std::optional<std::vector<std::uint8_t>>(VESSA_TRY(bytes_from_json(data)));
}

} // namespace vessa::facilities
