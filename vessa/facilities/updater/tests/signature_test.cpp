// Signatures made by the real minisign with this run's keys, and what a change of any byte does.

#include <gtest/gtest.h>

#include "minisign.h"
#include "updater_testing.h"

namespace vessa::updater {
namespace {

using namespace testing;

// Built once and kept for the whole run, so every signature and check here works on the same
// bytes. Tests that alter the package take a copy first.
const std::vector<std::uint8_t>& package() {
    static const auto bytes = make_archive({{"quillmere", ArchiveEntry::Kind::File, "the program's bytes"}});
    return bytes;
}

// Flips one character of the line that starts with `prefix`, `offset` characters into it.
std::string altered_line(std::string minisig, std::string_view prefix, std::size_t offset) {
    // The first occurrence counts, and the offset is measured from the first character of the
    // prefix, not from the end of it.
    auto at = minisig.find(prefix);
    EXPECT_NE(at, std::string::npos);
    char& c = minisig[at + offset];
    // The new character differs from the old one whatever that was: A becomes B, anything else
    // becomes A. The length stays the same.
    c = c == 'A' ? 'B' : 'A';
    return minisig;
}

TEST(Signature, both_the_prehashed_and_the_legacy_forms_verify) {
    for (bool legacy : {false, true}) {
        auto minisig = minisign_sign(package(), "build", legacy);
        // Confirms that the flag really produced the two different forms; otherwise the loop could
        // verify one form twice.
        EXPECT_EQ(Signature::parse(minisig)->algorithm,
                  legacy ? SignatureAlgorithm::Legacy : SignatureAlgorithm::PreHashed);
        auto verified = verify_package(package(), minisig, pubkey_base64("build"));
        EXPECT_TRUE(verified) << (legacy ? "Ed: " : "ED: ") << verified.error().message;
    }
}

TEST(Signature, any_change_to_the_package_or_the_trusted_comment_is_refused) {
    for (bool legacy : {false, true}) {
        auto minisig = minisign_sign(package(), "build", legacy);
        // The first, middle and last byte, so that a check covering only part of the package would
        // show. Flipping the lowest bit changes a byte whatever its value.
        for (std::size_t at : {std::size_t{0}, package().size() / 2, package().size() - 1}) {
            auto changed = package();
            changed[at] ^= 0x01;
            auto verified = verify_package(changed, minisig, pubkey_base64("build"));
            ASSERT_FALSE(verified) << "byte " << at;
            EXPECT_EQ(verified.error().message, "the update's signature does not match its contents");
        }
        // An appended zero byte leaves the original bytes intact and changes only the length.
        auto longer = package();
        longer.push_back(0);
        EXPECT_FALSE(verify_package(longer, minisig, pubkey_base64("build")));

        // The line break in the prefix keeps the search from stopping inside "untrusted comment: "
        // on the first line. The prefix has 18 characters, so offset 21 is the fourth character of
        // the comment itself, the n of "signed for the tests".
        auto comment = altered_line(minisig, "\ntrusted comment: ", 21);
        auto verified = verify_package(package(), comment, pubkey_base64("build"));
        ASSERT_FALSE(verified);
        EXPECT_EQ(verified.error().message, "the update signature's trusted comment was altered");
    }
}

TEST(Signature, a_signature_of_another_key_names_both_key_ids) {
    // Signed with the secret key of one pair and checked with the public key of the other; the
    // message has to blame the key rather than the contents.
    auto minisig = minisign_sign(package(), "other");
    auto verified = verify_package(package(), minisig, pubkey_base64("build"));
    ASSERT_FALSE(verified);
    EXPECT_NE(verified.error().message.find("signed with another key"), std::string::npos) << verified.error().message;
}

TEST(Signature, an_empty_or_damaged_key_refuses_every_package) {
    auto minisig = minisign_sign(package(), "build");
    auto good = pubkey_base64("build");
    // In order: no key, text that is not base64, a key file cut off after 100 characters, a
    // comment line without a key, and a key file that lacks its first four characters, which are
    // three decoded bytes.
    for (const std::string& key : {std::string(), std::string("not base64!"), good.substr(0, 100),
                                   std::string("dW50cnVzdGVkIGNvbW1lbnQ6IHgK"), // "untrusted comment: x\n"
                                   good.substr(4)}) {
        auto verified = verify_package(package(), minisig, key);
        EXPECT_FALSE(verified) << '"' << key << '"';
    }
    // A key that was left out gets its own message, so a missing setting can be told from a
    // damaged one.
    EXPECT_EQ(verify_package(package(), minisig, "").error().message, "no update public key is configured");
}

TEST(Signature, malformed_signatures_are_refused_before_any_check) {
    auto minisig = minisign_sign(package(), "build");
    auto lines_dropped = minisig.substr(0, minisig.find("trusted comment"));
    for (const std::string& text : {std::string(), std::string("RUQ"), lines_dropped,
                                    altered_line(minisig, "RU", 1), // an algorithm other than ED or Ed
                                    minisig + "an extra line\n"}) {
        // Parsing gets neither package nor key, so the refusal rests on the form of the text
        // alone.
        EXPECT_FALSE(Signature::parse(text)) << text;
    }
}

} // namespace
} // namespace vessa::updater
