/*
 * Sends requests through the HTTP facility and checks which of two loopback proxies answers them.
 * The order of set-up matters: main() fixes GLib's backend and resolver, the suite then starts one
 * proxy and writes its port into the in-memory desktop settings, and only after that do the tests
 * fetch. Each proxy answers with its own text and records the targets it saw, so a test can tell
 * the route from both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include <gio/gio.h>

#include <vessa/facilities.h>

#include "fake_app.h"
#include "http_testing.h"

using namespace vessa;
using vessa::testing::call;
using vessa::testing::http_scope;
using vessa::testing::json_of;
using vessa::testing::LoopbackServer;

namespace {

// A stand-in proxy on loopback: it answers every request itself and notes the target it was asked
// for (a proxy is asked for the whole URL).
struct FakeProxy {
    LoopbackServer loopback;
    std::vector<std::string> targets;
    std::mutex mutex;

    explicit FakeProxy(const std::string& answer) {
        // The handler runs on the server's threads, hence the lock. `answer` is captured by value
        // because the constructor's argument is gone when requests arrive.
        loopback.server.Get(R"(.*)", [this, answer](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            targets.push_back(req.target);
            res.set_content(answer, "text/plain");
        });
        loopback.start();
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return targets;
    }
};

// The desktop's settings point at the proxy, the way a GNOME desktop writes them.
void set_desktop_proxy(int port) {
    g_autoptr(GSettings) proxy = g_settings_new("org.gnome.system.proxy");
    g_autoptr(GSettings) http = g_settings_new("org.gnome.system.proxy.http");
    const gchar* none[] = {nullptr};
    // An empty list leaves no host that bypasses the proxy, whatever the schema's default names.
    g_settings_set_strv(proxy, "ignore-hosts", none);
    g_settings_set_string(http, "host", "127.0.0.1");
    g_settings_set_int(http, "port", port);
    // Host and port count only in "manual" mode, so it is switched on once both are written.
    g_settings_set_string(proxy, "mode", "manual");
}

class DesktopProxyTest : public ::testing::Test {
protected:
    // One proxy serves the whole suite, so its recorded targets add up from test to test.
    static inline std::unique_ptr<FakeProxy> desktop_proxy;

    static void SetUpTestSuite() {
        desktop_proxy = std::make_unique<FakeProxy>("via the desktop's proxy");
        set_desktop_proxy(desktop_proxy->loopback.port);
    }
    static void TearDownTestSuite() { desktop_proxy.reset(); }
    // This runs after a failed test too, so its variable cannot decide the route of the next one.
    void TearDown() override { unsetenv("http_proxy"); }

    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app{dir.path()};
    std::unique_ptr<Facility> facility = facilities::http();

    // A failure comes back as its error text in place of the body, so the caller's comparison
    // prints it.
    std::string fetch_text(const std::string& url) {
        auto rid = json_of(call(*facility, app, "fetch", {{"clientConfig", {{"url", url}}}}, http_scope()));
        if (!rid.is_number())
            return rid.dump();
        auto head = json_of(call(*facility, app, "fetch_send", {{"rid", rid}}, http_scope()));
        if (!head.contains("rid"))
            return head.dump();
        std::string body;
        for (;;) {
            auto chunk = call(*facility, app, "fetch_read_body", {{"rid", rid}}, http_scope());
            if (chunk.kind != InvokeAnswer::Kind::Bytes)
                return chunk.error;
            if (chunk.bytes.empty())
                return body;
            body.append(chunk.bytes.begin(), chunk.bytes.end());
        }
    }
};

TEST_F(DesktopProxyTest, WithoutProxyVariablesRequestsGoThroughTheDesktopsProxy) {
    // Names under .invalid never resolve, so this answer can only come from a proxy.
    EXPECT_EQ(fetch_text("http://books.example.invalid/file.pdf"), "via the desktop's proxy");
    EXPECT_EQ(desktop_proxy->seen(), std::vector<std::string>{"http://books.example.invalid/file.pdf"});
}

TEST_F(DesktopProxyTest, AProxyVariableWinsOverTheDesktop) {
    FakeProxy environment_proxy("via the environment's proxy");
    // The shared proxy may already hold the other test's request, so only growth of the count
    // matters.
    const auto before = desktop_proxy->seen().size();
    setenv("http_proxy", environment_proxy.loopback.url("").c_str(), 1);
    EXPECT_EQ(fetch_text("http://books.example.invalid/other.pdf"), "via the environment's proxy");
    EXPECT_EQ(environment_proxy.seen(), std::vector<std::string>{"http://books.example.invalid/other.pdf"});
    EXPECT_EQ(desktop_proxy->seen().size(), before);
}

} // namespace

int main(int argc, char** argv) {
    // Before anything asks GLib for its resolver or its settings: both are chosen once per process.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GIO_USE_PROXY_RESOLVER", "gnome", 1);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    // One non-empty proxy variable inherited from the caller would make choose_proxy() skip the
    // desktop's settings.
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
