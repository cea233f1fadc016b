// The path facility's text operations, which follow the page API's rules.

#include <gtest/gtest.h>

#include "../../src/builtin/path_ops.h"

namespace vessa {
namespace {

TEST(PathOps, FollowThePageApisRules) {
    using namespace builtin;
    // The parts form /a/b/../c/d, and ".." then takes away "b". Doubled slashes vanish too.
    EXPECT_EQ(path_join({"/a", "b/", "../c", "d"}), "/a/c/d");
    EXPECT_EQ(path_join({"a", "", "b"}), "a/b");
    // Two ".." use up "b" and "a"; the third stops at the root. A relative path keeps the surplus
    // one instead.
    EXPECT_EQ(path_normalize("/a/./b/../../.."), "/");
    EXPECT_EQ(path_normalize("a/../../b"), "../b");
    EXPECT_EQ(path_normalize(""), ".");
    // The last absolute part wins, which drops "a" and the working folder.
    EXPECT_EQ(path_resolve({"a", "/b", "c"}, "/cwd"), "/b/c");
    EXPECT_EQ(path_resolve({"a"}, "/cwd"), "/cwd/a");
    EXPECT_EQ(path_dirname("/a/b/"), "/a");
    EXPECT_EQ(path_dirname("/a"), "/");
    EXPECT_EQ(path_dirname("a"), ".");
    EXPECT_EQ(path_basename("/a/book.pdf"), "book.pdf");
    EXPECT_EQ(path_basename("/a/book.pdf", ".pdf"), "book");
    EXPECT_EQ(path_extname("/a/book.tar.gz"), "gz");
    // A leading dot starts a name, not an extension.
    EXPECT_EQ(path_extname("/a/.profile"), std::nullopt);
    EXPECT_EQ(path_extname("/a.b/c"), std::nullopt);
}

} // namespace
} // namespace vessa
