#pragma once

// HTTP byte ranges for the asset protocol: the Range header read against a file's size, and the
// framing of a multipart/byteranges answer. Pure code; the back end reads the file and sends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vessa {

// An inclusive range of byte offsets, first <= last < the file's size.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t length() const { return last - first + 1; }
    bool operator==(const ByteRange&) const = default;
};

struct RangeRequest {
    enum class Kind {
        Whole,         // no Range header, or one that must be ignored: 200 with the whole file
        Partial,       // 206: one range, or several in a multipart/byteranges body
        Unsatisfiable, // 416 with "Content-Range: bytes */{size}"
    };
    Kind kind = Kind::Whole;
    std::vector<ByteRange> ranges; // Partial only, in the order asked, clamped to the file
};

// Reads a Range header value ("bytes=0-1023", "bytes=-500", "bytes=9500-", "bytes=0-0,-1").
// A malformed header, another unit or an excessive number of ranges is ignored (Whole), as HTTP
// allows; ranges that start past the end are dropped, and when none is left the request is
// Unsatisfiable.
RangeRequest parse_range_header(std::string_view header, std::uint64_t size);

// "bytes {first}-{last}/{size}".
std::string content_range(const ByteRange& range, std::uint64_t size);
// "bytes */{size}", for a 416 answer.
std::string unsatisfied_content_range(std::uint64_t size);

// The framing of a multipart/byteranges body. The body is, in order: for each part its `head`
// followed by the file's bytes of `range`; then `tail`.
struct MultipartByteranges {
    struct Part {
        // "--{boundary}\r\nContent-Type: ...\r\nContent-Range: ...\r\n\r\n", with a leading "\r\n"
        // on every part after the first.
        std::string head;
        ByteRange range;
    };
    std::string content_type; // "multipart/byteranges; boundary={boundary}"
    std::vector<Part> parts;
    std::string tail; // "\r\n--{boundary}--\r\n"
    std::uint64_t body_length() const;
};

// A fresh random boundary (letters and digits).
std::string make_multipart_boundary();
MultipartByteranges multipart_byteranges(const std::vector<ByteRange>& ranges, std::uint64_t size,
                                         std::string_view part_content_type, std::string_view boundary);

} // namespace vessa
