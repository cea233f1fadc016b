/*
 * Checks how a file size, a Range header, a content type and an allowed origin become a complete
 * answer: status, headers and a list of body pieces. The plan needs only the size, so no file is
 * opened here. Body pieces either refer to a range of the file or carry other bytes, such as
 * multipart framing.
 */
#include <gtest/gtest.h>

#include "../../src/core/file_answer.h"

namespace vessa {
namespace {

std::string header(const FileAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name)
            return value;
    }
    return "<none>";
}

TEST(FileAnswer, PlansStatusHeadersAndOnlyTheRequestedBytes) {
    auto whole = plan_file_answer(10000, "", "application/pdf", "vessa://localhost");
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.whole_file);
    EXPECT_EQ(header(whole, "Content-Length"), "10000");
    EXPECT_EQ(header(whole, "Access-Control-Allow-Origin"), "vessa://localhost");
    EXPECT_EQ(header(whole, "Accept-Ranges"), "bytes");

    auto one = plan_file_answer(10000, "bytes=0-1023", "application/pdf", "vessa://localhost");
    EXPECT_EQ(one.status, 206);
    EXPECT_EQ(header(one, "Content-Range"), "bytes 0-1023/10000");
    EXPECT_EQ(header(one, "Content-Length"), "1024");
    ASSERT_EQ(one.body.size(), 1u);
    // Both ends are inclusive, so 0 to 1023 is 1024 bytes.
    EXPECT_EQ(one.body[0].range, (ByteRange{0, 1023}));

    auto several = plan_file_answer(10000, "bytes=0-1,5-6", "application/pdf", "vessa://localhost");
    EXPECT_EQ(several.status, 206);
    EXPECT_TRUE(header(several, "Content-Type").starts_with("multipart/byteranges; boundary="));
    EXPECT_EQ(header(several, "Content-Length"), std::to_string(several.body_length()));
    std::size_t file_pieces = 0;
    for (const auto& piece : several.body)
        file_pieces += piece.from_file;
    // The framing pieces are not from the file and add 0.
    EXPECT_EQ(file_pieces, 2u);

    auto past_end = plan_file_answer(10000, "bytes=10000-", "application/pdf", "vessa://localhost");
    // The last byte of the file is 9999, so a start at 10000 selects nothing.
    EXPECT_EQ(past_end.status, 416);
    EXPECT_EQ(header(past_end, "Content-Range"), "bytes */10000");
    EXPECT_TRUE(past_end.body.empty());

    auto empty = plan_file_answer(0, "", "text/plain", "vessa://localhost");
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body.empty());
    EXPECT_EQ(header(empty, "Content-Length"), "0");
}

} // namespace
} // namespace vessa
