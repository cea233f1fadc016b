/*
 * Tests the two steps that turn a name sent by the page into a path in the cache folder. The first
 * judges the name alone and yields a problem value with a fixed text; the second runs that check,
 * finds the application data folder, creates the cache folder and joins the name to it. The order
 * matters, because the first step that fails decides the error and the later ones must leave no
 * trace on disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "download_path.h"
#include "download_test_support.h"

namespace quillmere {
namespace {

struct NameCase {
    const char* name;
    std::string filename;
    FilenameProblem expected;
};

TEST(DownloadFilename, IsJudgedByItsLastComponentAndItsShape) {
    // A missing last component wins over the traversal check: "covers/.." contains both a slash
    // and two dots, yet counts as having no file name. Two dots in a row are refused even inside a
    // plain name, so "book..pdf" fails while "my.book.pdf" passes. A backslash is refused at the
    // start but accepted further in. The last literal is split in two because a hex escape takes
    // in as many hex digits as follow, and the "c" of "cher" is one.
    const NameCase cases[] = {
        {"bare name", "book.pdf", FilenameProblem::None},
        {"sanitised URL name", "https___host_files_book.epub", FilenameProblem::None},
        {"backslash inside", "a\\b.pdf", FilenameProblem::None},
        {"single dot inside", "my.book.pdf", FilenameProblem::None},
        {"hidden file", ".cover.png", FilenameProblem::None},
        {"empty", "", FilenameProblem::NoFileNameComponent},
        {"dot", ".", FilenameProblem::NoFileNameComponent},
        {"dot dot", "..", FilenameProblem::NoFileNameComponent},
        {"ends in dot dot", "covers/..", FilenameProblem::NoFileNameComponent},
        {"only a slash", "/", FilenameProblem::NoFileNameComponent},
        {"directory part", "covers/book.pdf", FilenameProblem::PathTraversal},
        {"leading slash", "/etc/passwd", FilenameProblem::PathTraversal},
        {"leading slash, bare", "/book.pdf", FilenameProblem::PathTraversal},
        {"leading backslash", "\\book.pdf", FilenameProblem::PathTraversal},
        {"trailing slash", "book.pdf/", FilenameProblem::PathTraversal},
        {"climbs out", "../book.pdf", FilenameProblem::PathTraversal},
        {"two dots inside a name", "book..pdf", FilenameProblem::PathTraversal},
        {"not UTF-8", "book\xff.pdf", FilenameProblem::NotUtf8},
        {"overlong UTF-8", "\xc0\xaf", FilenameProblem::NotUtf8},
        {"UTF-8 accepted",
         "b\xc3\xbc"
         "cher.pdf",
         FilenameProblem::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_download_filename(c.filename), c.expected) << c.name << ": " << c.filename;
}

TEST(DownloadFilename, ProblemsHaveTheirRejectionTexts) {
    EXPECT_EQ(filename_problem_text(FilenameProblem::NoFileNameComponent),
              "Invalid filename: cannot extract file name component");
    EXPECT_EQ(filename_problem_text(FilenameProblem::NotUtf8), "Invalid filename: contains non-UTF8 characters");
    EXPECT_EQ(filename_problem_text(FilenameProblem::PathTraversal),
              "Invalid filename: potential path traversal detected");
}

TEST(ResolveDownloadPath, JoinsABareNameToTheCacheFolderItCreatesWithParents) {
    testing::ScratchDir temp;
    vessa::AppPaths paths;
    // Neither of these two folders exists yet, so creating the cache folder has to create its
    // parents as well.
    paths.app_data = temp.path() / "missing" / "parents";
    auto resolved = resolve_download_path(paths, "book.pdf");
    ASSERT_TRUE(resolved.ok()) << resolved.error().message;
    EXPECT_EQ(*resolved, paths.app_data / "quillmere" / "book.pdf");
    EXPECT_TRUE(std::filesystem::is_directory(paths.app_data / "quillmere"));
}

TEST(ResolveDownloadPath, ReportsTheFirstFailingTest) {
    testing::ScratchDir temp;
    vessa::AppPaths paths;
    paths.app_data = temp.path();
    // Calling error() without a check is deliberate here: a result that succeeded would have no
    // error text to compare.
    EXPECT_EQ(resolve_download_path(paths, "../x").error().message,
              "Invalid filename: potential path traversal detected");
    // A bad name is reported before the folder is touched.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "quillmere"));

    // Its app_data is never set, which stands for a system that reports no data folder. The name
    // is a good one, so the error can come only from the folder lookup.
    vessa::AppPaths without_data;
    EXPECT_EQ(resolve_download_path(without_data, "book.pdf").error().message,
              "Failed to get app data directory: app_data_dir() returned None");

    // A plain file where the cache folder belongs.
    std::ofstream(temp.path() / "quillmere") << "x";
    // The temporary stream above is closed at the end of its statement, so the plain file is in
    // place by now. Only the start of the message is compared, since the rest is the system's own
    // text.
    auto blocked = resolve_download_path(paths, "book.pdf");
    ASSERT_FALSE(blocked.ok());
    EXPECT_TRUE(blocked.error().message.starts_with("Failed to create directory: ")) << blocked.error().message;
}

} // namespace
} // namespace quillmere
