/*
 * Tests the rules that decide which paths and URLs a command may touch. Scope entries become
 * patterns, variables in them are expanded, and a request is matched against the allow and deny
 * lists, with deny winning. Paths are first brought to a canonical form that resolves symlinks and
 * "..", so the decision concerns the real target and not its spelling. The path tests share a
 * fixture with a small folder tree; glob matching, canonicalising and percent decoding are also
 * tested on their own.
 */
#include <gtest/gtest.h>

#include <vessa/scope.h>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct GlobCase {
    const char* pattern;
    const char* text;
    bool matches;
};

class Glob : public ::testing::TestWithParam<GlobCase> {};

TEST_P(Glob, MatchesSegmentsAndAcross) {
    const auto& c = GetParam();
    EXPECT_EQ(vessa::glob_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, Glob,
                         ::testing::Values(GlobCase{"/d/**", "/d/a", true}, GlobCase{"/d/**", "/d/a/b/c.pdf", true},
                                           GlobCase{"/d/**", "/d", false}, GlobCase{"/d/**", "/dx/a", false},
                                           GlobCase{"/d/*", "/d/a", true}, GlobCase{"/d/*", "/d/a/b", false},
                                           GlobCase{"/d/*.pdf", "/d/book.pdf", true}, GlobCase{"/d/?", "/d/a", true},
                                           GlobCase{"/d/?", "/d/ab", false}, GlobCase{"main", "main", true},
                                           GlobCase{"main", "Main", false},
                                           GlobCase{"https://**", "https://a.example/x?y=1", true},
                                           GlobCase{"https://*:*", "https://a.example:8443", true},
                                           GlobCase{"https://*:*", "https://a.example", false},
                                           GlobCase{"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}));

// A small tree: the application's data folder, a folder beside it, and links between them.
class PathScopeTest : public ::testing::Test {
protected:
    // The files are written first because that creates the folders the links are placed in.
    // "alias.pdf" stays inside the data folder, "escape" leads out of it, and "dangling" has a
    // target that does not exist.
    void SetUp() override {
        m_data = m_temp.path() / "data";
        m_local = m_temp.path() / "local";
        m_outside = m_temp.path() / "home";
        m_temp.write("data/book.pdf", "pdf");
        m_temp.write("data/quillmere/cover.png", "png");
        m_temp.write("local/cache.bin", "bin");
        m_temp.write("home/secret.txt", "secret");
        fs::create_directory_symlink(m_outside, m_data / "escape");
        fs::create_symlink(m_data / "book.pdf", m_data / "quillmere" / "alias.pdf");
        fs::create_symlink(m_temp.path() / "nowhere", m_data / "dangling");
        m_paths.app_data = m_data;
        m_paths.app_local_data = m_local;
        m_paths.home = m_outside;
    }

    vessa::PathScope fs_scope() const {
        return vessa::PathScope::from_scope_entries(
            {{{"path", "$APPDATA"}}, {{"path", "$APPDATA/**"}}, {{"path", "$APPLOCALDATA/**"}}}, {}, m_paths);
    }

    vessa::testing::ScratchDir m_temp;
    fs::path m_data, m_local, m_outside;
    vessa::AppPaths m_paths;
};

TEST_F(PathScopeTest, AdmitsTheDataFoldersAndWhatIsBelowThem) {
    const auto scope = fs_scope();
    // The last two paths do not exist; they must pass so that a command can create new files, even
    // in folders still to be made.
    for (const auto& path : {m_data, m_data / "book.pdf", m_data / "quillmere" / "cover.png", m_local / "cache.bin",
                             m_data / "quillmere" / "not-yet-written.pdf", m_data / "new" / "folder" / "file"}) {
        EXPECT_TRUE(scope.allows(path.string())) << path;
    }
}

TEST_F(PathScopeTest, RefusesWhatLiesOutsideHoweverItIsSpelt) {
    const auto scope = fs_scope();
    const std::string data = m_data.string();
    // Dangling links count as outside because opening one for writing would create its target
    // there. The final entry shares the data folder's leading characters but is a sibling, so a
    // bare string prefix check would wrongly admit it.
    for (const std::string& path : {
             (m_outside / "secret.txt").string(),
             data + "/../home/secret.txt",
             data + "/quillmere/../../home/secret.txt",
             data + "/escape/secret.txt", // a symlink inside that points outside
             data + "/escape",
             data + "/dangling", // a symlink that points nowhere yet
             data + "/dangling/x",
             m_local.string(),        // only what is below the local folder
             std::string("book.pdf"), // relative paths never match
             data + "x/book.pdf",
         }) {
        EXPECT_FALSE(scope.allows(path)) << path;
    }
}

TEST_F(PathScopeTest, DecodedDotDotCannotClimbOut) {
    // The asset protocol decodes the request path once; "%2e%2e" then is "..", which the
    // canonical form removes before the scope is asked.
    auto decoded = vessa::percent_decode(m_data.string() + "/%2e%2e/home/secret.txt");
    ASSERT_TRUE(decoded.ok());
    EXPECT_FALSE(fs_scope().allows(*decoded));
    // Decoding exactly once: "%252e" stays a literal "%2e" name inside the folder.
    auto twice = vessa::percent_decode(m_data.string() + "/%252e%252e/x");
    ASSERT_TRUE(twice.ok());
    EXPECT_EQ(*twice, m_data.string() + "/%2e%2e/x");
    EXPECT_TRUE(fs_scope().allows(*twice));
}

TEST_F(PathScopeTest, ReturnsTheResolvedPathToOpen) {
    // The result names the link's target, so a caller that opens it uses the same path that was
    // checked.
    auto checked = fs_scope().check((m_data / "quillmere" / "alias.pdf").string());
    ASSERT_TRUE(checked.ok()) << checked.error().message;
    EXPECT_EQ(*checked, m_data / "book.pdf");
}

TEST_F(PathScopeTest, DenyEntriesWin) {
    const auto scope = vessa::PathScope::from_scope_entries({{{"path", "$APPDATA/**"}}},
                                                            {{{"path", "$APPDATA/quillmere/**"}}}, m_paths);
    EXPECT_TRUE(scope.allows((m_data / "book.pdf").string()));
    // This file matches both lists, so the refusal can only come from the deny entry.
    EXPECT_FALSE(scope.allows((m_data / "quillmere" / "cover.png").string()));
}

TEST_F(PathScopeTest, PatternsUnderASymlinkedFolderStillMatch) {
    // The data folder reached through a symlink: the pattern is resolved like the paths are.
    fs::create_directory_symlink(m_data, m_temp.path() / "linked-data");
    vessa::AppPaths linked = m_paths;
    linked.app_data = m_temp.path() / "linked-data";
    const auto scope = vessa::PathScope::from_patterns({"$APPDATA/**"}, linked);
    EXPECT_TRUE(scope.allows((m_temp.path() / "linked-data" / "book.pdf").string()));
    // Both spellings resolve to the same real folder, so the request may use the link or the
    // target.
    EXPECT_TRUE(scope.allows((m_data / "book.pdf").string()));
    EXPECT_FALSE(scope.allows((m_outside / "secret.txt").string()));
}

TEST(PathScope, AnUnknownVariableAllowsNothing) {
    vessa::AppPaths paths;
    paths.app_data = "/tmp";
    const auto scope = vessa::PathScope::from_patterns({"$NOWHERE/**"}, paths);
    // The pattern cannot be expanded, so the allow list has nothing that could match, and an empty
    // list admits nothing.
    EXPECT_FALSE(scope.allows("/tmp/x"));
}

TEST(CanonicalisePath, NormalisesWhatDoesNotExist) {
    auto path = vessa::canonicalise_path("/nonexistent-vessa/a/./b/../c//d");
    ASSERT_TRUE(path.ok());
    // "." and the doubled slash vanish, and "b/.." cancels out, leaving "a/c/d". None of this
    // needs the folders to exist.
    EXPECT_EQ(*path, "/nonexistent-vessa/a/c/d");
    // ".." at the root stays at the root.
    EXPECT_EQ(*vessa::canonicalise_path("/../../etc"), "/etc");
    // The explicit length of 8 keeps the zero byte inside the view; as a C string the path would
    // end at "/tmp/a" and look valid.
    EXPECT_FALSE(vessa::canonicalise_path(std::string_view("/tmp/a\0b", 8)).ok());
    EXPECT_FALSE(vessa::canonicalise_path("").ok());
}

TEST(PercentDecode, DecodesOnceAndRefusesBrokenEscapes) {
    EXPECT_EQ(*vessa::percent_decode("/a%20b/%E2%82%AC"), "/a b/\xE2\x82\xAC");
    EXPECT_EQ(*vessa::percent_decode("plain"), "plain");
    // "%00" is well-formed hex but is refused too, since it would put a zero byte into the path.
    for (const char* broken : {"%", "%2", "/x%zz", "%00", "/a%2"})
        EXPECT_FALSE(vessa::percent_decode(broken).ok()) << broken;
}

// Shared by two suites; HttpScope has no use for the app and leaves it empty.
struct UrlCase {
    const char* url;
    const char* app;
    bool allowed;
};

class OpenerScope : public ::testing::TestWithParam<UrlCase> {};

// An entry without "app" serves only requests that name no app, so "someOtherApp" is refused
// although its URL matches. Opening in "inAppBrowser" needs the entries that name it.
TEST_P(OpenerScope, AdmitsWebLinksForTheNamedApps) {
    vessa::AllowedCommand open_url{"plugin:opener|open_url",
                                   {{{"url", "https://**"}},
                                    {{"url", "http://**"}},
                                    {{"app", "inAppBrowser"}, {"url", "https://**"}},
                                    {{"app", "inAppBrowser"}, {"url", "http://**"}}},
                                   {}};
    const auto& c = GetParam();
    EXPECT_EQ(vessa::url_allowed(open_url, c.url, c.app), c.allowed) << c.url << " with " << c.app;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenerScope,
    ::testing::Values(UrlCase{"https://example.org/help", "", true}, UrlCase{"http://example.org", "", true},
                      UrlCase{"HTTPS://example.org/", "", true}, UrlCase{"https://example.org/", "inAppBrowser", true},
                      UrlCase{"https://example.org/", "someOtherApp", false},
                      UrlCase{"mailto:teacher@example.org", "", false}, UrlCase{"tel:+123", "", false},
                      UrlCase{"file:///etc/passwd", "", false}, UrlCase{"javascript:alert(1)", "", false},
                      UrlCase{"https://example.org/\nx", "", false}));

class HttpScope : public ::testing::TestWithParam<UrlCase> {};

// A single "*" stops at a slash, so the "*:*" entries fit a URL with a port and no path; URLs with
// a path rely on the "**" entries.
TEST_P(HttpScope, AdmitsHttpAndHttpsOnAnyPort) {
    const auto scope = vessa::UrlScope::from_scope_entries(
        {{{"url", "http://**"}}, {{"url", "https://**"}}, {{"url", "http://*:*"}}, {{"url", "https://*:*"}}}, {});
    const auto& c = GetParam();
    EXPECT_EQ(scope.allows(c.url), c.allowed) << c.url;
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpScope,
                         ::testing::Values(UrlCase{"https://api.example.org/api/qm/v14/get/all", "", true},
                                           UrlCase{"https://api.example.org:8443/x", "", true},
                                           UrlCase{"https://api.example.org:8443", "", true},
                                           UrlCase{"http://127.0.0.1:4200/", "", true},
                                           UrlCase{"file:///home/user/book.pdf", "", false},
                                           UrlCase{"ftp://example.org/", "", false},
                                           UrlCase{"asset://localhost/x", "", false}, UrlCase{"", "", false}));

TEST(UrlScope, DenyEntriesWin) {
    // Both URLs match the allow pattern, so only the deny entry tells them apart.
    const auto scope =
        vessa::UrlScope::from_scope_entries({{{"url", "https://**"}}}, {{{"url", "https://evil.example/**"}}});
    EXPECT_TRUE(scope.allows("https://good.example/x"));
    EXPECT_FALSE(scope.allows("https://evil.example/x"));
}

} // namespace
