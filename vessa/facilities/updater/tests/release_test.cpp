// The release manifest, version precedence and the release date's text.

#include <gtest/gtest.h>

#include "manifest.h"
#include "release_date.h"
#include "semver.h"

namespace vessa::updater {
namespace {

TEST(VersionPrecedence, numbers_compare_as_numbers_and_pre_releases_rank_below_their_release) {
    // Each version ranks strictly below the next.
    const char* ascending[] = {
        "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
        "1.0.0",       "6.1.9",         "6.1.14",           "6.2.0",      "6.2.1",        "6.10.0"};
    // Only neighbours are compared, so the 13 entries make 12 pairs, and a new entry has to go in
    // at its place in the order. The bound is on i + 1 because the body reads that index.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        auto lower = Version::parse(ascending[i]);
        auto higher = Version::parse(ascending[i + 1]);
        // An assertion rather than an expectation, since the next lines dereference both results.
        ASSERT_TRUE(lower && higher) << ascending[i] << " / " << ascending[i + 1];
        EXPECT_TRUE(*lower < *higher) << ascending[i] << " < " << ascending[i + 1];
        // Asking the reverse as well catches an ordering that answers true in both directions.
        EXPECT_FALSE(*higher < *lower) << ascending[i + 1] << " < " << ascending[i];
    }
    // Build metadata takes no part in precedence: the two texts differ, yet the versions compare
    // equal.
    EXPECT_EQ(compare(*Version::parse("6.2.0+build.7"), *Version::parse("6.2.0")), std::strong_ordering::equal);
}

// Besides missing or extra parts, these cover leading zeros (06, 01, 014 and the numeric
// pre-release 01), empty identifiers after "-", "+" or between dots, and blanks at either end. The
// last one has a major number of twenty nines, which does not fit in 64 bits.
TEST(VersionPrecedence, only_semantic_versions_are_read) {
    for (const char* text :
         {"", "6", "6.1", "6.1.14.2", "v6.1.14", "06.1.14", "6.01.14", "6.1.014", "6.1.14-", "6.1.14-01", "6.1.14-a..b",
          "6.1.14+", "6.1.14 ", " 6.1.14", "6.1.x", "-6.1.14", "99999999999999999999.0.0"})
        EXPECT_FALSE(Version::parse(text)) << '"' << text << '"';
    // Although it does not count in comparisons, the build part is kept in the text.
    EXPECT_EQ(Version::parse("6.2.0-rc.1+linux")->text(), "6.2.0-rc.1+linux");
}

// The expected texts fix three rules. The hour loses its leading zero (08 becomes 8, 00 becomes
// 0), the fraction loses trailing zeros but keeps one digit (.120 becomes .12, .000 becomes .0),
// and the offset gains seconds. The clock time is not converted to UTC: 18:07:09 at +02:00 stays
// 18:07:09. A lowercase t or z and a blank between date and time are accepted too.
TEST(ReleaseDate, is_written_with_an_unpadded_hour_a_trimmed_fraction_and_the_given_offset) {
    struct Case {
        const char* manifest;
        const char* shown;
    };
    for (auto [manifest, shown] : {
             Case{"2025-03-05T08:07:09Z", "2025-03-05 8:07:09.0 +00:00:00"},
             Case{"2025-03-05T08:07:09.5Z", "2025-03-05 8:07:09.5 +00:00:00"},
             Case{"2025-03-05T08:07:09.000Z", "2025-03-05 8:07:09.0 +00:00:00"},
             Case{"2025-03-05T18:07:09.120+02:00", "2025-03-05 18:07:09.12 +02:00:00"},
             Case{"2025-03-05t00:00:00.123456789-05:30", "2025-03-05 0:00:00.123456789 -05:30:00"},
             Case{"2024-02-29 23:59:59z", "2024-02-29 23:59:59.0 +00:00:00"},
         }) {
        auto date = ReleaseDate::parse_rfc3339(manifest);
        ASSERT_TRUE(date) << manifest;
        EXPECT_EQ(date->display(), shown) << manifest;
    }
}

// 29 February is refused here because 2025 is not a leap year, while the test above accepts it for
// 2024. An offset is required, needs its colon, and its hour has to stay below 24.
TEST(ReleaseDate, refuses_what_is_not_an_rfc3339_time) {
    for (const char* text :
         {"", "2025-03-05", "2025-03-05T08:07:09", "2025-03-05T08:07Z", "2025-13-05T08:07:09Z", "2025-02-29T08:07:09Z",
          "2025-03-05T24:00:00Z", "2025-03-05T08:60:00Z", "2025-03-05T08:07:09.Z", "2025-03-05T08:07:09+0200",
          "2025-03-05T08:07:09+24:00", "2025-03-05T08:07:09Z ", "5 March 2025", "2025/03/05T08:07:09Z"})
        EXPECT_FALSE(ReleaseDate::parse_rfc3339(text)) << '"' << text << '"';
}

TEST(ReleaseManifest, carries_the_offered_release) {
    // In the raw string \n is two characters, a JSON escape that the parser turns into a line
    // break, which is why the notes are compared with a real one below.
    auto release = parse_manifest(R"({"version": "6.2.0", "notes": "Faster books.\nNew dialog.",
        "pub_date": "2025-03-05T08:07:09Z", "url": "https://updates.test/quillmere-6.2.0.tar.gz",
        "signature": "untrusted comment: x\nRUQ\ntrusted comment: y\nZZ\n"})");
    ASSERT_TRUE(release) << release.error().message;
    EXPECT_EQ(release->version.text(), "6.2.0");
    EXPECT_EQ(release->notes, "Faster books.\nNew dialog.");
    EXPECT_EQ(release->pub_date->display(), "2025-03-05 8:07:09.0 +00:00:00");
    EXPECT_EQ(release->url, "https://updates.test/quillmere-6.2.0.tar.gz");

    // Null notes count as absent, and a missing pub_date is no error: version, url and signature
    // are enough.
    auto bare = parse_manifest(R"({"version": "6.2.0", "notes": null, "url": "https://u.test/p", "signature": "s"})");
    ASSERT_TRUE(bare) << bare.error().message;
    EXPECT_FALSE(bare->notes);
    EXPECT_FALSE(bare->pub_date);
}

// Each reason is only a part of the message, so the wording around it may change. An empty
// signature is reported like a missing one, and a pub_date that is present but unreadable refuses
// the whole manifest although leaving it out is fine.
TEST(ReleaseManifest, refuses_a_manifest_it_cannot_trust_and_says_what_is_wrong) {
    struct Case {
        const char* manifest;
        const char* reason;
    };
    for (auto [manifest, reason] : {
             Case{"<html>captive portal</html>", "not a JSON object"},
             Case{R"(["6.2.0"])", "not a JSON object"},
             Case{R"({"url": "https://u.test/p", "signature": "s"})", "no \"version\""},
             Case{R"({"version": "6.2", "url": "https://u.test/p", "signature": "s"})", "not a semantic version"},
             Case{R"({"version": 620, "url": "https://u.test/p", "signature": "s"})", "\"version\" is not text"},
             Case{R"({"version": "6.2.0", "signature": "s"})", "no \"url\""},
             Case{R"({"version": "6.2.0", "url": "http://u.test/p", "signature": "s"})", "not an https address"},
             Case{R"({"version": "6.2.0", "url": "https://u.test/p"})", "no \"signature\""},
             Case{R"({"version": "6.2.0", "url": "https://u.test/p", "signature": ""})", "no \"signature\""},
             Case{R"({"version": "6.2.0", "url": "https://u.test/p", "signature": "s", "pub_date": "yesterday"})",
                  "not an RFC 3339 date"},
         }) {
        auto release = parse_manifest(manifest);
        ASSERT_FALSE(release) << manifest;
        EXPECT_NE(release.error().message.find(reason), std::string::npos) << release.error().message;
    }
}

} // namespace
} // namespace vessa::updater
