/*
 * Checks how launch URLs are classified and how URL text is normalised. Tables of inputs and
 * expected answers drive is_reader_deep_link and normalise_url, one test per row, and plain tests
 * cover the prefix checks, the hosts read from the configuration and the stability of normalised
 * output. The classifier gets raw text here, so a link it refuses may still pass once
 * normalise_url has rewritten it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "deep_link_classifier.h"
#include "url_normaliser.h"

namespace quillmere {
namespace {

const DeepLinkHosts HOSTS{{"app.quillmere.com", "app.quillmere-test.com"}};

struct ReaderCase {
    const char* text;
    bool reader;
};

// GoogleTest finds this overload through the namespace of ReaderCase; without it a failing
// parameter would be shown as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.text; }

class ReaderLinkCase : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderLinkCase, IsClassifiedAsExpected) {
    EXPECT_EQ(is_reader_deep_link(GetParam().text, HOSTS), GetParam().reader) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Classifier, ReaderLinkCase,
    ::testing::Values(
        // The program's schemes, its edition's and their test twins: only an empty authority
        // followed by "/read/" opens a book.
        ReaderCase{"quillmere:///read/c/b?p=3", true}, ReaderCase{"tezra:///read/c/b", true},
        ReaderCase{"quillmere-test:///read/c/b", true}, ReaderCase{"tezra-test:///read/c/b#x", true},
        ReaderCase{"quillmere://read/c/b", false}, ReaderCase{"quillmere:///library", false},
        ReaderCase{"quillmere:///native/read/c/b", false}, ReaderCase{"quillmere:///read", false},
        ReaderCase{"Quillmere:///read/c/b", false}, ReaderCase{"quillmere:///?/read/", false},
        // App-link hosts over https, on either reader path.
        ReaderCase{"https://app.quillmere.com/read/c/b", true},
        ReaderCase{"https://app.quillmere.com/native/read/c/b", true},
        ReaderCase{"https://app.quillmere-test.com/read/c/b?p=1", true},
        ReaderCase{"https://APP.Quillmere.COM/read/c/b", true}, ReaderCase{"https://app.quillmere.com/library", false},
        ReaderCase{"https://app.quillmere.com:443/read/c/b", false},
        ReaderCase{"https://user@app.quillmere.com/read/c/b", false},
        ReaderCase{"https://app.quillmere.com./read/c/b", false},
        ReaderCase{"https://evil.app.quillmere.com/read/c/b", false},
        ReaderCase{"https://app.quillmere.com.evil.test/read/c/b", false},
        ReaderCase{"https://app.quillmere.com?/read/c/b", false},
        ReaderCase{"http://app.quillmere.com/read/c/b", false}, ReaderCase{"HTTPS://app.quillmere.com/read/c/b", false},
        ReaderCase{"https:///read/c/b", false},
        // OAuth redirects and junk.
        ReaderCase{"com.quillmere.nativeapp://app/read/c/b", false}, ReaderCase{"", false},
        ReaderCase{"/read/c/b", false}, ReaderCase{"quillmere:/read/c/b", false}, ReaderCase{"not a url", false}));

TEST(Classifier, RecognisesOAuthRedirectsAndAppLinksByTheirPrefixOnly) {
    EXPECT_TRUE(is_oauth_callback("com.quillmere.nativeapp://app/authentication/callback?code=1"));
    EXPECT_TRUE(is_oauth_callback("com.tezra.ebooks://app/logout"));
    EXPECT_FALSE(is_oauth_callback("COM.quillmere.nativeapp://app"));
    EXPECT_FALSE(is_oauth_callback("com.quillmere.nativeapp:/app"));
    EXPECT_TRUE(is_app_link("quillmere:///library"));
    EXPECT_TRUE(is_app_link("tezra-test://anything"));
    EXPECT_FALSE(is_app_link("https://app.quillmere.com/library"));
    EXPECT_FALSE(is_app_link("quillmere:library"));
}

// Hosts come out lower-cased and in the order written. A number as host, an entry without one and
// a bare string are skipped without losing the entries after them, and `pathPrefix` may be absent.
TEST(Classifier, TakesTheWebAppHostsFromTheAppLinksOfTheConfiguration) {
    auto config = vessa::Json::parse(R"({
        "desktop": {"schemes": ["quillmere", "com.quillmere.nativeapp"]},
        "mobile": [
            {"host": "App.Example.test", "pathPrefix": ["/read", "/native"]},
            {"host": 7},
            {"pathPrefix": ["/read"]},
            "junk",
            {"host": "app-test.example.test"}
        ]})");
    auto hosts = deep_link_hosts_from_config(config);
    EXPECT_EQ(hosts.web_app_hosts, (std::vector<std::string>{"app.example.test", "app-test.example.test"}));
    EXPECT_TRUE(is_reader_deep_link("https://app.example.test/read/c/b", hosts));
    // Configurations without a usable `mobile` array give an empty list rather than an exception.
    EXPECT_TRUE(deep_link_hosts_from_config(vessa::Json()).web_app_hosts.empty());
    EXPECT_TRUE(deep_link_hosts_from_config(vessa::Json::parse(R"({"mobile": {}})")).web_app_hosts.empty());
}

// An empty `expected` means the input must be refused.
struct NormaliseCase {
    const char* input;
    std::optional<std::string> expected;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.input; }

class NormaliserCase : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliserCase, SerialisesAsTheUrlStandard) {
    EXPECT_EQ(normalise_url(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Normaliser, NormaliserCase,
    ::testing::Values(
        // Scheme and special hosts are lower-cased, default ports dropped, other ports kept.
        NormaliseCase{"HTTPS://APP.Quillmere.com:443/read/c/b", "https://app.quillmere.com/read/c/b"},
        NormaliseCase{"https://app.quillmere.com:0443/x", "https://app.quillmere.com/x"},
        NormaliseCase{"https://app.quillmere.com:8443/x", "https://app.quillmere.com:8443/x"},
        NormaliseCase{"http://h:80/", "http://h/"}, NormaliseCase{"https://h:/", "https://h/"},
        NormaliseCase{"https://h", "https://h/"}, NormaliseCase{"https:///x", "https://x/"},
        NormaliseCase{"https:\\\\h\\a\\b", "https://h/a/b"}, NormaliseCase{"  https://h/a\t\nb  ", "https://h/ab"},
        NormaliseCase{"https://%41pp.quillmere.com/", "https://app.quillmere.com/"},
        NormaliseCase{"https://u:p@h/", "https://u:p@h/"}, NormaliseCase{"https://u@h:8/", "https://u@h:8/"},
        NormaliseCase{"https://0x7f.1/", "https://127.0.0.1/"}, NormaliseCase{"https://[::1]:443/", "https://[::1]/"},
        // A custom scheme keeps its opaque host as written; its path still loses dot segments.
        NormaliseCase{"QuillMere:///read/c/b?p=3", "quillmere:///read/c/b?p=3"},
        NormaliseCase{"quillmere://Read/c/b", "quillmere://Read/c/b"},
        NormaliseCase{"quillmere:///a/../read/./c/b", "quillmere:///read/c/b"},
        NormaliseCase{"com.quillmere.nativeapp://app/authentication/callback?code=a b&state=x",
                      "com.quillmere.nativeapp://app/authentication/callback?code=a%20b&state=x"},
        NormaliseCase{"quillmere://", "quillmere://"}, NormaliseCase{"mailto:Some One@x", "mailto:Some One@x"},
        NormaliseCase{"web+demo:/.//not-a-host/", "web+demo:/.//not-a-host/"},
        NormaliseCase{"web+demo:/..//not-a-host/", "web+demo:/.//not-a-host/"},
        // Dot segments, also escaped, and percent-encoding: escapes stay as written, other bytes
        // of the path, query and fragment sets are encoded.
        NormaliseCase{"https://h/a/b/../%2E/c/%2e%2E/d", "https://h/a/d"},
        NormaliseCase{"https://h/a/..", "https://h/"}, NormaliseCase{"https://h/../../x", "https://h/x"},
        NormaliseCase{"https://h/a/.", "https://h/a/"}, NormaliseCase{"https://h/%7e/%7E/~", "https://h/%7e/%7E/~"},
        NormaliseCase{"https://h/a b/\xC3\xA9{}?q='x y\"#f `<>",
                      "https://h/a%20b/%C3%A9%7B%7D?q=%27x%20y%22#f%20%60%3C%3E"},
        NormaliseCase{"quillmere:///r?q='", "quillmere:///r?q='"}, NormaliseCase{"file:///tmp/x/../y", "file:///tmp/y"},
        NormaliseCase{"file://LOCALHOST/a", "file:///a"},
        // Not absolute URLs.
        NormaliseCase{"", std::nullopt}, NormaliseCase{"not a url", std::nullopt},
        NormaliseCase{"/read/c/b", std::nullopt}, NormaliseCase{"1http://h/", std::nullopt},
        NormaliseCase{"https://", std::nullopt}, NormaliseCase{"https://h:65536/", std::nullopt},
        NormaliseCase{"https://h:8a/", std::nullopt}, NormaliseCase{"https://a b/", std::nullopt},
        NormaliseCase{"https://h%2F/", std::nullopt}, NormaliseCase{"https://u@/", std::nullopt},
        NormaliseCase{"https://1.2.3.256/", std::nullopt}, NormaliseCase{"https://[::1/", std::nullopt},
        NormaliseCase{"quillmere://:80/x", std::nullopt}, NormaliseCase{"quillmere://a b/", std::nullopt},
        NormaliseCase{"file://u@h/", std::nullopt}));

// Normalising twice must change nothing: the event path compares normalised texts, and a second
// pass that differed would mean the first produced something the parser reads differently.
TEST(Normaliser, IsStableOnItsOwnOutput) {
    // The inputs exercise rewrites that a second pass could spoil: an escape must not be escaped
    // again, `%2F` must not turn into a slash, and the `/.` put before `//x` must be dropped and
    // put back, not doubled.
    for (const char* input : {"HTTPS://H:443/a/../b?c d#e f", "quillmere:///read/c%2Fd/b?p=epubcfi(/6/4!/4)",
                              "web+demo:/..//x", "https://h/\xE2\x82\xAC?\xE2\x82\xAC#\xE2\x82\xAC", "mailto:a b ?q"}) {
        auto once = normalise_url(input);
        // Ends the test on a refusal, because the next line dereferences `once`, which is
        // undefined for an empty optional.
        ASSERT_TRUE(once) << input;
        EXPECT_EQ(normalise_url(*once), once) << input;
    }
}

} // namespace
} // namespace quillmere
