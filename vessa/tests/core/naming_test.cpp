// Download names and the web view's language.

#include <gtest/gtest.h>

#include <fstream>

#include "../../src/core/download_name.h"
#include "../../src/core/locale_tag.h"

namespace vessa {
namespace {

// Both "/" and "\" end a segment. Leading dots and trailing dots or blanks are stripped, and each
// unsuitable character becomes one underscore, so ">:" turns into "__". A name with nothing left
// falls back to "download".
TEST(DownloadName, KeepsOnlyASafeLastSegment) {
    const std::pair<const char*, const char*> cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\win.ini", "win.ini"},
        {".hidden", "hidden"},
        {"..", "download"},
        {"", "download"},
        {"a\nb<c>:d.txt", "a_b_c__d.txt"},
        {"name. . ", "name"},
    };
    for (const auto& [suggested, expected] : cases)
        EXPECT_EQ(sanitise_download_name(suggested), expected) << suggested;
    EXPECT_EQ(sanitise_download_name(std::string(300, 'x')).size(), 200u);
}

TEST(DownloadName, NeverReusesAnExistingName) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/vessa-dl-XXXXXX";
    std::filesystem::path folder = mkdtemp(pattern);
    EXPECT_EQ(unique_download_path(folder, "a.txt"), folder / "a.txt");
    std::ofstream(folder / "a.txt") << "x";
    std::ofstream(folder / "a (1).txt") << "x";
    // The counter goes before the extension and moves past names already taken: "a.txt" and "a
    // (1).txt" exist, so 2 is next.
    EXPECT_EQ(unique_download_path(folder, "a.txt"), folder / "a (2).txt");
    std::ofstream(folder / "noext") << "x";
    EXPECT_EQ(unique_download_path(folder, "noext"), folder / "noext (1)");
    std::filesystem::remove_all(folder);
}

TEST(LocaleTag, TurnsPosixLocalesIntoLanguageTags) {
    EXPECT_EQ(language_tag_from_locale("de_DE.UTF-8"), "de-DE");
    EXPECT_EQ(language_tag_from_locale("sr_RS@latin"), "sr-RS");
    EXPECT_EQ(language_tag_from_locale("fr"), "fr");
    // These locales name no language, so the tag falls back to "en-US".
    for (const char* neutral : {"", "C", "C.UTF-8", "POSIX"})
        EXPECT_EQ(language_tag_from_locale(neutral), "en-US") << neutral;
}

} // namespace
} // namespace vessa
