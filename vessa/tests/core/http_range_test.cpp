/*
 * Covers the path from a Range header to a multipart body. Parsing gives one of three kinds:
 * Partial with resolved ranges, Unsatisfiable, or Whole when the header is to be ignored. The
 * remaining tests check the Content-Range text, the framing around several ranges and the boundary
 * that separates them. Ranges hold inclusive first and last offsets throughout.
 */
#include <gtest/gtest.h>

#include <vessa/http_range.h>

namespace {

using vessa::ByteRange;
using Kind = vessa::RangeRequest::Kind;

struct RangeCase {
    const char* header;
    std::uint64_t size;
    Kind kind;
    std::vector<ByteRange> ranges;
};

class RangeHeader : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeHeader, IsReadAgainstTheFileSize) {
    const auto& c = GetParam();
    const auto request = vessa::parse_range_header(c.header, c.size);
    EXPECT_EQ(request.kind, c.kind) << c.header;
    EXPECT_EQ(request.ranges, c.ranges) << c.header;
}

// Expected ranges are already resolved against the size. A suffix counts back from the end: "-5"
// of 100 bytes gives 95 to 99, and "-9000" of 5000 bytes stops at the start, giving 0 to 4999. One
// malformed element, as in "1-2,x", discards the whole header, while an element that is merely
// past the end is dropped on its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeHeader,
    ::testing::Values(
        // One range, as the PDF renderer asks for the first kilobyte.
        RangeCase{"bytes=0-1023", 5000, Kind::Partial, {{0, 1023}}},
        RangeCase{"bytes=0-0", 5000, Kind::Partial, {{0, 0}}},
        // Several ranges, with blanks and an empty list element.
        RangeCase{"bytes=0-9, 20-29,,-5", 100, Kind::Partial, {{0, 9}, {20, 29}, {95, 99}}},
        // Suffix and open-ended ranges.
        RangeCase{"bytes=-500", 5000, Kind::Partial, {{4500, 4999}}},
        RangeCase{"bytes=-9000", 5000, Kind::Partial, {{0, 4999}}},
        RangeCase{"bytes=4000-", 5000, Kind::Partial, {{4000, 4999}}},
        // A last byte past the end is clamped.
        RangeCase{"bytes=4000-99999", 5000, Kind::Partial, {{4000, 4999}}},
        RangeCase{"BYTES = 1-2", 10, Kind::Partial, {{1, 2}}},
        // Past the end, or nothing at all: 416.
        RangeCase{"bytes=5000-5100", 5000, Kind::Unsatisfiable, {}},
        RangeCase{"bytes=99999999999999999999999-", 5000, Kind::Unsatisfiable, {}},
        RangeCase{"bytes=-0", 5000, Kind::Unsatisfiable, {}}, RangeCase{"bytes=0-10", 0, Kind::Unsatisfiable, {}},
        // Only the satisfiable ones of several are kept.
        RangeCase{"bytes=6000-7000,0-1", 5000, Kind::Partial, {{0, 1}}},
        // Malformed or foreign: ignored, the whole file is sent.
        RangeCase{"", 5000, Kind::Whole, {}}, RangeCase{"bytes=", 5000, Kind::Whole, {}},
        RangeCase{"bytes=abc", 5000, Kind::Whole, {}}, RangeCase{"bytes=10-5", 5000, Kind::Whole, {}},
        RangeCase{"bytes=-", 5000, Kind::Whole, {}}, RangeCase{"bytes=1-2,x", 5000, Kind::Whole, {}},
        RangeCase{"bytes=+1-2", 5000, Kind::Whole, {}}, RangeCase{"items=0-10", 5000, Kind::Whole, {}},
        RangeCase{"bytes 0-10", 5000, Kind::Whole, {}}));

TEST(RangeHeaderLimits, AHeaderWithTooManyRangesIsIgnored) {
    std::string header = "bytes=";
    // Each of the 200 ranges is valid for 5000 bytes, so only their number can turn the result
    // into Whole.
    for (int i = 0; i < 200; ++i)
        header += std::string(i ? "," : "") + "0-1000";
    EXPECT_EQ(vessa::parse_range_header(header, 5000).kind, Kind::Whole);
}

TEST(ContentRange, IsWrittenAsHttpSays) {
    EXPECT_EQ(vessa::content_range({0, 1023}, 5000), "bytes 0-1023/5000");
    EXPECT_EQ(vessa::unsatisfied_content_range(5000), "bytes */5000");
}

TEST(MultipartByteranges, FramesEachPartWithItsHeaders) {
    const auto body = vessa::multipart_byteranges({{0, 1}, {8, 9}}, 10, "application/pdf", "XYZ");
    EXPECT_EQ(body.content_type, "multipart/byteranges; boundary=XYZ");
    ASSERT_EQ(body.parts.size(), 2u);
    // The first head opens the body without a line break. Later heads and the tail start with one,
    // because it ends the bytes of the part before.
    EXPECT_EQ(body.parts[0].head, "--XYZ\r\nContent-Type: application/pdf\r\nContent-Range: bytes 0-1/10\r\n\r\n");
    EXPECT_EQ(body.parts[1].head, "\r\n--XYZ\r\nContent-Type: application/pdf\r\nContent-Range: bytes 8-9/10\r\n\r\n");
    EXPECT_EQ(body.tail, "\r\n--XYZ--\r\n");

    // The length announced must be the length of the body assembled from the file.
    const std::string file = "0123456789";
    std::string assembled;
    // length() counts both ends: the range 8 to 9 has length 2, so substr(8, 2) yields "89".
    for (const auto& part : body.parts)
        assembled += part.head + file.substr(part.range.first, part.range.length());
    assembled += body.tail;
    EXPECT_EQ(body.body_length(), assembled.size());
}

TEST(MultipartByteranges, BoundariesAreFreshAndPlain) {
    const auto a = vessa::make_multipart_boundary();
    const auto b = vessa::make_multipart_boundary();
    EXPECT_NE(a, b);
    // Letters, digits and hyphens let the boundary stand in the Content-Type header without
    // quotes.
    EXPECT_EQ(a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"),
              std::string::npos);
}

} // namespace
