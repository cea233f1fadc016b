/*
 * Drives the opener, shell and web-auth facilities through their public calls and checks which
 * requests reach the desktop's launcher. A test that expects a launch puts a script named xdg-open
 * first on PATH, runs calls against a fake app, then reads the script's log. In the answers, null
 * means that the call was resolved, and an object with "test_error" carries the text of a refusal.
 * Launches are separate processes, so the log is polled for a limited time instead of being read
 * once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <vessa/facilities.h>

#include "fake_app.h"
#include "shell_scope.h"

using namespace vessa;
using vessa::testing::call;
using vessa::testing::json_of;

namespace {

// The opener's entries in the capability table.
AllowedCommand opener_scope() {
    AllowedCommand allowed;
    allowed.name = "plugin:opener|open_url";
    // The entries with an app are what let a call with "with": "inAppBrowser" through. A program
    // that no entry names, such as "firefox" in the cases below, has to be refused even for an
    // https URL.
    allowed.scope_allow = {Json{{"url", "https://**"}}, Json{{"url", "http://**"}},
                           Json{{"app", "inAppBrowser"}, {"url", "https://**"}},
                           Json{{"app", "inAppBrowser"}, {"url", "http://**"}}};
    return allowed;
}

// Puts a stand-in xdg-open first on PATH that appends each argument it gets to a file.
class FakeLauncher {
public:
    // The folder must already exist. The log does not: the script creates it with its first
    // append, so a missing log simply means that nothing was opened yet.
    explicit FakeLauncher(const std::filesystem::path& dir) : m_log(dir / "opened.txt") {
        auto script = dir / "xdg-open";
        // The stream is a temporary and closes at the end of this statement. That matters because
        // the kernel refuses to run a file that is still open for writing.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << m_log.string()
                              << "'; done\n";
        chmod(script.c_str(), 0755);
        m_old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The folder is put in front of the old PATH, not in its place, so other programs are
        // still found. The variable belongs to the whole process and is inherited by the launched
        // children, hence the restore in the destructor.
        setenv("PATH", (dir.string() + ":" + m_old_path).c_str(), 1);
    }
    ~FakeLauncher() { setenv("PATH", m_old_path.c_str(), 1); }

    // What was opened, sorted (launchers run side by side), waiting a little for them to run.
    std::vector<std::string> opened(std::size_t count) const {
        std::vector<std::string> lines;
        // At most 100 rounds of 20 ms, about 2 s; after that the lines found so far are returned
        // and the caller's comparison fails. A count of 0 returns at once without reading the log.
        for (int i = 0; i < 100 && lines.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Each round reads the log from its start, so lines of the round before must go or
            // they would be counted twice.
            lines.clear();
            std::ifstream in(m_log);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

private:
    std::filesystem::path m_log;
    std::string m_old_path;
};

// Runs a table of calls against one scope. The log is compared only after the last call, so a
// refused URL that was launched all the same would show up as an extra line.
TEST(OpenerFacility, OpensHttpAndHttpsWithinTheScopeAndRefusesOtherSchemes) {
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app(dir.path());
    FakeLauncher launcher(dir.path());
    auto opener = facilities::opener();
    const auto scope = opener_scope();
    struct Case {
        Json args;
        bool allowed;
    } cases[] = {
        {{{"url", "https://example.org/a?b=1"}}, true},
        {{{"url", "http://example.org:8080/x"}}, true},
        {{{"url", "https://example.org/in-app"}, {"with", "inAppBrowser"}}, true},
        {{{"url", "mailto:someone@example.org"}}, false},
        {{{"url", "file:///etc/passwd"}}, false},
        {{{"url", "javascript:alert(1)"}}, false},
        {{{"url", "https://example.org/"}, {"with", "firefox"}}, false},
        {{{"url", "-https://x"}}, false},
    };
    // Counts the admitted cases, 3 of the 8 here, so that the wait for the log follows the table
    // when cases are added.
    std::size_t expected = 0;
    for (const auto& c : cases) {
        auto answer = json_of(call(*opener, app, "open_url", c.args, scope));
        EXPECT_EQ(answer.is_null(), c.allowed) << c.args.dump() << " -> " << answer.dump();
        if (c.allowed)
            ++expected;
    }
    // The list is in sorted order, not call order: ':' sorts before 's', which puts the http URL
    // ahead of the two https ones.
    EXPECT_EQ(launcher.opened(expected),
              (std::vector<std::string>{"http://example.org:8080/x", "https://example.org/a?b=1",
                                        "https://example.org/in-app"}));
}

// For this URL the refusal ends in "mailto: URL": the text up to the colon is kept and the rest,
// with the token in it, is dropped.
TEST(OpenerFacility, ARefusalDoesNotRepeatTheUrl) {
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app(dir.path());
    auto opener = facilities::opener();
    auto answer = json_of(call(*opener, app, "open_url", {{"url", "mailto:secret-token@example.org"}}, opener_scope()));
    ASSERT_TRUE(answer.contains("test_error"));
    EXPECT_EQ(answer["test_error"].get<std::string>().find("secret-token"), std::string::npos);
}

// Initialising must come first, as it registers the function that open_external then reaches. The
// page script is checked for the full command name because the page's link clicks call the
// facility by it.
TEST(OpenerFacility, InstallsItselfAsTheFrameworksExternalOpener) {
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app(dir.path());
    FakeLauncher launcher(dir.path());
    auto opener = facilities::opener();
    ASSERT_TRUE(opener->initialise(app).ok());
    ASSERT_TRUE(app.open_external("https://example.org/routed").ok());
    EXPECT_EQ(launcher.opened(1), std::vector<std::string>{"https://example.org/routed"});
    EXPECT_NE(opener->page_script().find("plugin:opener|open_url"), std::string::npos);
}

TEST(ShellFacility, DefaultScopeAdmitsWebMailAndPhoneUrlsOnly) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.org", true}, {"http://example.org/x", true}, {"mailto:a@example.org", true},
        {"tel:123456", true},          {"file:///etc/passwd", false},  {"/usr/bin/xterm", false},
        {"https://", false},           {"smb://host/share", false},    {"mailto:", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(facilities::shell_default_scope_allows(c.url), c.allowed) << c.url;
}

// The first call has an admitted URL and is refused for its "with" alone. The admitted call comes
// last, so a log with just its URL also shows that the two before it launched nothing.
TEST(ShellFacility, OpenRefusesANamedProgramAndOpensAnAdmittedUrl) {
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app(dir.path());
    FakeLauncher launcher(dir.path());
    auto shell = facilities::shell();
    EXPECT_TRUE(
        json_of(call(*shell, app, "open", {{"path", "https://example.org"}, {"with", "sh"}})).contains("test_error"));
    EXPECT_TRUE(json_of(call(*shell, app, "open", {{"path", "file:///etc/passwd"}})).contains("test_error"));
    EXPECT_TRUE(json_of(call(*shell, app, "open", {{"path", "mailto:a@example.org"}})).is_null());
    EXPECT_EQ(launcher.opened(1), std::vector<std::string>{"mailto:a@example.org"});
}

// Only a fragment of the text is compared, so the rest of the wording may change.
TEST(UnavailableFacilities, WebAuthRejectsWithAClearText) {
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app(dir.path());
    auto web_auth = facilities::web_auth();
    EXPECT_EQ(web_auth->name(), "web-auth");
    auto answer = json_of(call(*web_auth, app, "authenticate", {{"url", "https://idp"}}));
    EXPECT_NE(answer["test_error"].get<std::string>().find("not used on this desktop"), std::string::npos);
}

} // namespace
