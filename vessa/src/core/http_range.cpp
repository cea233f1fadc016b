#include <vessa/http_range.h>

#include <array>
#include <cctype>
#include <limits>
#include <optional>

#include <sys/random.h>

namespace vessa {

namespace {

// More ranges than this in one header look like an attempt to make the answer far larger than
// the file; HTTP lets a server ignore such a header and send the whole file once.
constexpr std::size_t MAX_RANGES = 64;

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Digits only; a value too large for 64 bits saturates, which keeps "past the end" meaning it.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            value = std::numeric_limits<std::uint64_t>::max();
        else
            value = value * 10 + digit;
    }
    return value;
}

struct Spec {
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> last; // or, without `first`, the suffix length
};

std::optional<Spec> parse_spec(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto first_text = text.substr(0, dash);
    const auto last_text = text.substr(dash + 1);
    Spec spec;
    if (!first_text.empty()) {
        spec.first = parse_number(first_text);
        if (!spec.first)
            return std::nullopt;
    }
    if (!last_text.empty()) {
        spec.last = parse_number(last_text);
        if (!spec.last)
            return std::nullopt;
    }
    if (!spec.first && !spec.last)
        return std::nullopt;
    if (spec.first && spec.last && *spec.last < *spec.first)
        return std::nullopt;
    return spec;
}

} // namespace

RangeRequest parse_range_header(std::string_view header, std::uint64_t size) {
    RangeRequest whole;
    header = trim(header);
    constexpr std::string_view unit = "bytes";
    if (header.size() <= unit.size())
        return whole;
    for (std::size_t i = 0; i < unit.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != unit[i])
            return whole;
    }
    header.remove_prefix(unit.size());
    header = trim(header);
    if (header.empty() || header.front() != '=')
        return whole;
    header.remove_prefix(1);

    std::vector<Spec> specs;
    while (true) {
        const auto comma = header.find(',');
        const auto item = trim(header.substr(0, comma));
        // Empty list elements are allowed by the list syntax and skipped.
        if (!item.empty()) {
            auto spec = parse_spec(item);
            if (!spec)
                return whole;
            specs.push_back(*spec);
            if (specs.size() > MAX_RANGES)
                return whole;
        }
        if (comma == std::string_view::npos)
            break;
        header.remove_prefix(comma + 1);
    }
    if (specs.empty())
        return whole;

    RangeRequest request;
    request.kind = RangeRequest::Kind::Partial;
    for (const auto& spec : specs) {
        if (size == 0)
            continue;
        if (!spec.first) {
            // "-N": the last N bytes; "-0" asks for nothing and cannot be satisfied.
            if (*spec.last == 0)
                continue;
            const std::uint64_t length = std::min(*spec.last, size);
            request.ranges.push_back({size - length, size - 1});
            continue;
        }
        if (*spec.first >= size)
            continue;
        const std::uint64_t last = spec.last ? std::min(*spec.last, size - 1) : size - 1;
        request.ranges.push_back({*spec.first, last});
    }
    if (request.ranges.empty())
        request.kind = RangeRequest::Kind::Unsatisfiable;
    return request;
}

std::string content_range(const ByteRange& range, std::uint64_t size) {
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + std::to_string(size);
}

std::string unsatisfied_content_range(std::uint64_t size) { return "bytes */" + std::to_string(size); }

std::uint64_t MultipartByteranges::body_length() const {
    std::uint64_t total = tail.size();
    for (const auto& part : parts)
        total += part.head.size() + part.range.length();
    return total;
}

std::string make_multipart_boundary() {
    constexpr std::string_view alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::array<std::uint8_t, 24> bytes{};
    // A boundary only has to be unlikely to occur in the file; if the entropy source is short,
    // the bytes left at zero still give a valid boundary.
    (void)getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK);
    std::string boundary = "vessa-";
    for (auto byte : bytes)
        boundary.push_back(alphabet[byte % alphabet.size()]);
    return boundary;
}

MultipartByteranges multipart_byteranges(const std::vector<ByteRange>& ranges, std::uint64_t size,
                                         std::string_view part_content_type, std::string_view boundary) {
    MultipartByteranges body;
    body.content_type = "multipart/byteranges; boundary=" + std::string(boundary);
    bool first = true;
    for (const auto& range : ranges) {
        std::string head = first ? "" : "\r\n";
        head.append("--").append(boundary).append("\r\n");
        head.append("Content-Type: ").append(part_content_type).append("\r\n");
        head.append("Content-Range: ").append(content_range(range, size)).append("\r\n\r\n");
        body.parts.push_back({std::move(head), range});
        first = false;
    }
    body.tail = "\r\n--" + std::string(boundary) + "--\r\n";
    return body;
}

} // namespace vessa
