/*
 * Checks how the text of a length header becomes a byte count, how a fractional percentage becomes
 * a whole one, and how a progress event is laid out for the page. The first two run inputs at the
 * edges of the integer types against expected results; the last sends events through a fake
 * application and compares their serialised text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content_length.h"
#include "download_progress.h"
#include "download_test_support.h"

namespace quillmere {
namespace {

TEST(ContentLength, AcceptsOnlyUnsignedDecimalsThatFit64Bits) {
    struct Case {
        std::string value;
        std::optional<std::uint64_t> expected;
    };
    // 18446744073709551615 is 2^64 - 1, the largest value that fits; one more must give no value
    // rather than wrap to 0. One leading plus sign is allowed, but a second sign or trailing
    // letters spoil the whole text.
    const Case cases[] = {
        {"1024", 1024},
        {"+1024", 1024},
        {"0", 0},
        {"007", 7},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-5", std::nullopt},
        {"+-5", std::nullopt},
        {"++5", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1 024", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_content_length(std::string_view(c.value)), c.expected) << '"' << c.value << '"';
    // An absent header gives the same answer as an unreadable one.
    EXPECT_EQ(parse_content_length(std::optional<std::string>{}), std::nullopt);
}

TEST(WholePercentage, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(whole_percentage(0.0), 0);
    EXPECT_EQ(whole_percentage(0.99), 0);
    EXPECT_EQ(whole_percentage(40.96), 40);
    EXPECT_EQ(whole_percentage(100.0), 100);
    EXPECT_EQ(whole_percentage(-0.5), 0);
    // Casting an out-of-range double or a NaN to an integer is undefined in C++, so these inputs
    // need a chosen answer: the nearest limit, or 0 for NaN.
    EXPECT_EQ(whole_percentage(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(whole_percentage(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(whole_percentage(std::nan("")), 0);
    EXPECT_EQ(whole_percentage(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
}

TEST(DownloadProgressEvent, CarriesItsMembersInTheirSetOrder) {
    testing::ScratchDir folder;
    testing::FakeApp app(folder.path());
    ASSERT_TRUE(emit_download_progress(app, {1024, 4096, 25.0}).ok());
    ASSERT_TRUE(emit_download_progress(app, {7, std::nullopt, 0.0}).ok());
    auto events = app.emitted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "download-progress");
    // The text as it goes to the page: members in this order, not sorted by name.
    EXPECT_EQ(events[0].payload.dump(), R"({"bytes_received":1024,"total_bytes":4096,"percentage":25.0})");
    // An unknown total keeps its member and is sent as null.
    EXPECT_EQ(events[1].payload.dump(), R"({"bytes_received":7,"total_bytes":null,"percentage":0.0})");
}

} // namespace
} // namespace quillmere
