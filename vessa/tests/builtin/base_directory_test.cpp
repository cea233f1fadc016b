// The directory numbers: the page-side enum and the native one agree, and resolve_directory
// answers the application's own folders under those numbers.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <vessa/base_directory.h>

#include "../../src/builtin/builtins.h"
#include "fake_app.h"

namespace vessa {
namespace {

// The members of `export enum BaseDirectory` in the page API, with their numbers as TypeScript
// assigns them: an explicit "= n", or one more than the member before.
std::vector<std::pair<std::string, long long>> page_enum() {
    // VESSA_API_SRC_DIR has to be a string literal, since it is joined to the file name at compile
    // time. A file that can't be opened leaves the text empty, so the search below finds nothing
    // and the caller gets an empty list.
    std::ifstream in(VESSA_API_SRC_DIR "/path.ts");
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    std::smatch body;
    // The body ends at the first closing brace, so the enum must not hold one, not even in a
    // comment.
    if (!std::regex_search(source, body, std::regex(R"(export enum BaseDirectory \{([^}]*)\})")))
        return {};
    std::vector<std::pair<std::string, long long>> members;
    const std::string inside = body[1];
    // The number is an optional group: "Audio = 1," gives the name and 1, a bare "Video," gives
    // the name alone. Any run of letters counts as a member, so words in a comment inside the enum
    // would be read as names.
    const std::regex member(R"(([A-Za-z]+)\s*(?:=\s*(\d+))?\s*,?)");
    long long next = 0;
    for (auto it = std::sregex_iterator(inside.begin(), inside.end(), member); it != std::sregex_iterator(); ++it) {
        // After "A = 5", a bare "B" gets 6.
        long long number = (*it)[2].matched ? std::stoll((*it)[2]) : next;
        members.emplace_back((*it)[1], number);
        next = number + 1;
    }
    return members;
}

TEST(BaseDirectory, ThePageEnumAndTheNativeOneHaveTheSameNamesAndNumbers) {
    auto page = page_enum();
    // An empty list means the enum was not found, which is reported apart from a difference in its
    // members.
    ASSERT_FALSE(page.empty()) << "no BaseDirectory enum found in " VESSA_API_SRC_DIR "/path.ts";
    std::vector<std::pair<std::string, long long>> native;
    for (const auto& entry : base_directory_names)
        native.emplace_back(std::string(entry.name), static_cast<long long>(entry.directory));
    // The lists are compared element by element, so the order of declaration has to agree as well.
    EXPECT_EQ(page, native);
    // The first and last numbers are fixed here, so a shift made on both sides at once still
    // fails.
    EXPECT_EQ(native.front(), (std::pair<std::string, long long>{"Audio", 1}));
    EXPECT_EQ(native.back(), (std::pair<std::string, long long>{"Template", 23}));
}

TEST(BaseDirectory, ResolveDirectoryAnswersTheAppFoldersByTheirNumbers) {
    testing::ScratchDir dir;
    testing::FakeApp app(dir.path());
    // Set before the table below copies its expected paths, so AppLocalData is expected to give
    // this folder.
    app.mutable_paths().app_local_data = dir.path() / "local";
    auto facility = builtin::path();
    const auto& paths = app.paths();
    const std::pair<BaseDirectory, std::filesystem::path> cases[] = {
        {BaseDirectory::Download, paths.downloads}, {BaseDirectory::AppConfig, paths.app_config},
        {BaseDirectory::AppData, paths.app_data},   {BaseDirectory::AppLocalData, paths.app_local_data},
        {BaseDirectory::AppCache, paths.app_cache}, {BaseDirectory::AppLog, paths.app_log},
        {BaseDirectory::Home, paths.home},          {BaseDirectory::Runtime, paths.runtime},
    };
    for (const auto& [directory, expected] : cases) {
        const int number = static_cast<int>(directory);
        auto answer = testing::json_of(testing::call(*facility, app, "resolve_directory", {{"directory", number}}));
        EXPECT_EQ(answer, expected.string()) << "directory " << number;
    }
    // 0 and 24 lie just outside the range of 1 to 23, and -1 stands for negative numbers. The
    // refusal arrives under "test_error", where json_of puts the message of an error answer.
    for (int number : {0, 24, -1}) {
        auto answer = testing::json_of(testing::call(*facility, app, "resolve_directory", {{"directory", number}}));
        EXPECT_EQ(answer["test_error"], "unknown base directory " + std::to_string(number));
    }
}

} // namespace
} // namespace vessa
