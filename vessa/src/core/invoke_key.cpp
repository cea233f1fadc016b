#include <vessa/builder.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/random.h>

namespace vessa {

namespace {

constexpr std::string_view Z85_ALPHABET =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

} // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    // Z85 works on groups of four bytes; a tail shorter than that is padded with zeros and only
    // as many characters as carry information are kept (one more than the tail's bytes).
    std::string out;
    out.reserve((bytes.size() + 3) / 4 * 5);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::size_t group = std::min<std::size_t>(4, bytes.size() - i);
        std::uint32_t value = 0;
        for (std::size_t j = 0; j < 4; ++j)
            value = (value << 8) | (j < group ? bytes[i + j] : 0);
        char chars[5];
        for (int j = 4; j >= 0; --j) {
            chars[j] = Z85_ALPHABET[value % 85];
            value /= 85;
        }
        out.append(chars, group + 1);
    }
    return out;
}

Result<std::string> make_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error(std::string("The system's entropy source failed: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return z85_encode(bytes);
}

} // namespace vessa
