/*
 * Checks the Z85 encoder against fixed vectors, then the random key built for invoke calls, which
 * must use the same alphabet. Z85 turns every four bytes into five characters.
 */
#include <gtest/gtest.h>

#include <set>

#include <vessa/builder.h>

namespace {

TEST(InvokeKey, Z85EncodesTheReferenceVector) {
    // The worked example that the Z85 encoding itself publishes.
    const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    EXPECT_EQ(vessa::z85_encode(bytes), "HelloWorld");
}

TEST(InvokeKey, Z85CoversTheWholeAlphabetRange) {
    const std::uint8_t zeros[] = {0, 0, 0, 0};
    const std::uint8_t ones[] = {0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(vessa::z85_encode(zeros), "00000");
    // The largest 32-bit value, 4294967295, divided by 85 to the fourth gives 82, and "%" is
    // character 82 of the alphabet.
    EXPECT_EQ(vessa::z85_encode(ones), "%nSc0");
}

TEST(InvokeKey, IsTwentyZ85CharactersAndFreshEachTime) {
    const std::string alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    std::set<std::string> keys;
    for (int i = 0; i < 32; ++i) {
        auto key = vessa::make_invoke_key();
        ASSERT_TRUE(key.ok()) << key.error().message;
        EXPECT_EQ(key->size(), 20u);
        EXPECT_EQ(key->find_first_not_of(alphabet), std::string::npos) << *key;
        keys.insert(*key);
    }
    // The set drops duplicates, so 32 entries mean 32 different keys.
    EXPECT_EQ(keys.size(), 32u);
}

} // namespace
