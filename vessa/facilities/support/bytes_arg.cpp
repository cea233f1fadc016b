#include "bytes_arg.h"

namespace vessa::facilities {

Result<std::string> bytes_from_json(const Json& data) {
    if (data.is_string())
        return data.get<std::string>();
    if (!data.is_array())
        return make_error("data must be text or a list of bytes");
    std::string bytes;
    bytes.reserve(data.size());
    for (const Json& b : data) {
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
            return make_error("data must be text or a list of bytes");
        bytes.push_back(static_cast<char>(b.get<std::int64_t>()));
    }
    return bytes;
}

} // namespace vessa::facilities
