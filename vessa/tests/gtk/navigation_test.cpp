// Functional tests of the navigation policy: the main frame stays on the app's pages, frames may
// show other content, and new windows and outside addresses go to the system browser.

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "../../src/core/window.h"
#include "test_app.h"

namespace vessa::testing {
namespace {

// An outside web site on loopback that writes down every request it gets. Its page reports what
// it finds of the bridge back to the site, the way a hostile page would carry it off.
class OutsideSite {
public:
    // Listens on port 0, so the system picks a free port, which is then read back to build the
    // origin. The handler is registered without a path and so answers every address. It gets this
    // as its data, so the object must stay where it is for as long as the server runs.
    OutsideSite() {
        m_server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(m_server, nullptr, &OutsideSite::handle, this, nullptr);
        GError* error = nullptr;
        if (!soup_server_listen_local(m_server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error))
            throw std::runtime_error(error->message);
        // The caller owns both the list and the GUri elements. With a single IPv4 listener the
        // first element holds the port; it has to be read before the list is freed.
        GSList* uris = soup_server_get_uris(m_server);
        m_origin = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    // Disconnecting comes first, so no handler can run with a pointer to an object that is going
    // away.
    ~OutsideSite() {
        soup_server_disconnect(m_server);
        g_object_unref(m_server);
    }
    // Has no slash at the end; callers append a path that starts with one, as in origin() +
    // "/frame.html".
    const std::string& origin() const { return m_origin; }
    std::vector<std::string> requests() const { return m_requests; }

private:
    // libsoup calls this from the main context that was current when listening began, so a request
    // is noted only while that loop turns.
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto& self = *static_cast<OutsideSite*>(data);
        GUri* uri = soup_server_message_get_uri(message);
        char* text = g_uri_to_string(uri);
        // The whole address is kept, query included, so a request to /leak would show what the
        // page had found. The string from g_uri_to_string belongs to the caller, hence the g_free
        // once it is copied.
        self.m_requests.emplace_back(text);
        g_free(text);
        // /frame.html posts the type of the bridge to its parent. Any other path gets the page
        // that reports to /leak, so a main frame that landed on /clicked.html would leave two
        // requests here, one for the page and one for its image.
        std::string_view page =
            std::string_view(path) == "/frame.html"
                ? "<script>parent.postMessage('framed: ' + typeof window.__VESSA__, '*')</script>"
                : "<script>new Image().src = '/leak?api=' + typeof window.__VESSA__ + '&src=' +"
                  " encodeURIComponent(window.__VESSA__ ? __VESSA__.core.convertFileSrc('/x') : '')</script>";
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
    }

    SoupServer* m_server = nullptr;
    std::string m_origin;
    std::vector<std::string> m_requests;
};

// Decides whether the inspector variable is set while the TestApp is built.
enum class Automation { Off, On };

// Every way a page can move its main frame elsewhere, with automation on the program and without.
void check_no_outside_page_takes_the_main_frame(Automation automation) {
    // The order of these locals matters: they are destroyed in reverse, so the app goes first,
    // while the opened list its callback writes to, the outside site and the home folder still
    // exist.
    TempHome home;
    OutsideSite site;
    // The program counts as automated when WebKit's driver started it, which it tells by the
    // inspector server's address in the environment.
    if (automation == Automation::On)
        setenv("WEBKIT_INSPECTOR_SERVER", "127.0.0.1:0", 1);
    std::vector<std::string> opened;
    TestApp app;
    // Cleared as soon as the app is built, so that later tests in the same process do not start as
    // automated. When the variable was never set, this does nothing.
    unsetenv("WEBKIT_INSPECTOR_SERVER");
    // Takes the place of the system browser: each address is noted and success is returned, so
    // nothing opens on the machine that runs the test.
    app.handle().set_external_opener([&](std::string_view url) -> Result<void> {
        opened.emplace_back(url);
        return {};
    });
    const std::string outside = site.origin();
    app.run([&](TestApp& app) {
        // The media endpoint's address, secret included: everything of a file URL before its path token.
        const std::string file_url = app.eval("return __VESSA__.core.convertFileSrc('/x');")["ok"];
        // Cuts at the last slash, which leaves out the slash and the path token after it.
        const std::string secret = file_url.substr(0, file_url.rfind('/'));
        // An empty string is found at offset 0 of any text, so without this check the final search
        // through the requests would fail for a reason that has nothing to do with a leak.
        ASSERT_FALSE(secret.empty());

        // A frame may show an outside page, which never gets the bridge.
        auto framed = app.eval("const frame = document.createElement('iframe');\n"
                               "frame.src = " +
                               Json(outside + "/frame.html").dump() +
                               ";\n"
                               "return await new Promise(resolve => {\n"
                               "  addEventListener('message', e => resolve(e.data));\n"
                               "  document.body.appendChild(frame);\n"
                               "  setTimeout(() => resolve('no message'), 5000);\n"
                               "});");
        // typeof gives "undefined" for a global that does not exist. Had the frame been blocked,
        // the timer would have settled the promise with "no message" after five seconds, so the
        // two failures can be told apart.
        EXPECT_EQ(framed["ok"], "framed: undefined");
        // Frames the page writes itself (a section of a book, a question's content) load as well,
        // without the bridge.
        auto written = app.eval(R"(
            const load = (frame) => new Promise(resolve => {
              frame.onload = () => resolve(frame.contentWindow.document.body.textContent + ' ' + typeof frame.contentWindow.__VESSA__);
              document.body.appendChild(frame);
            });
            const srcdoc = document.createElement('iframe');
            srcdoc.srcdoc = '<p>srcdoc</p>';
            const blob = document.createElement('iframe');
            blob.src = URL.createObjectURL(new Blob(['<p>blob</p>'], {type: 'text/html'}));
            return [await load(srcdoc), await load(blob)];
        )");
        // The frames are awaited one after the other, which fixes the order of the array. Each
        // entry joins the text of the body and the type of the bridge, so "<p>blob</p>" without a
        // bridge reads "blob undefined".
        EXPECT_EQ(written["ok"], Json::array({"srcdoc undefined", "blob undefined"}));

        // TARGET in a script is a placeholder filled in by the loop below. Each case has a path of
        // its own, so an address noted for an earlier case cannot satisfy the wait of a later one.
        struct Case {
            const char* what;
            std::string script;
            std::string target;
        } cases[] = {
            {"a link click",
             "const a = document.createElement('a'); a.href = TARGET; document.body.appendChild(a); a.click();",
             outside + "/clicked.html"},
            {"location.assign", "location.assign(TARGET);", outside + "/assigned.html"},
            {"a form submission",
             "const f = document.createElement('form'); f.method = 'post'; f.action = TARGET;"
             "const i = document.createElement('input'); i.name = 'secret'; i.value = 'x';"
             "f.appendChild(i); document.body.appendChild(f); f.submit();",
             outside + "/submitted.html"},
        };
        for (auto& c : cases) {
            // Each script holds TARGET exactly once, and 6 is its length. The dump adds the quotes
            // and escapes, which turns the address into a JavaScript string literal.
            auto at = c.script.find("TARGET");
            c.script.replace(at, 6, Json(c.target).dump());
            // The navigation only starts here and the script still runs to its end, so the
            // returned value says nothing about the outcome; the checks below do.
            app.eval(c.script + " return true;");
            EXPECT_TRUE(
                app.spin_until([&] { return std::find(opened.begin(), opened.end(), c.target) != opened.end(); },
                               std::chrono::seconds(5)))
                << c.what << " did not reach the system browser";
            // Lets the view settle before the page is asked again. The result is not checked,
            // since a page that is still elsewhere fails the next expectation anyway.
            app.spin_until([&] { return !webkit_web_view_is_loading(app.view()); }, std::chrono::seconds(5));
            // The address shows that the main frame stayed, and "object" that the page in it still
            // has its bridge.
            EXPECT_EQ(app.eval("return location.href + ' ' + typeof __VESSA__;")["ok"],
                      "vessa://localhost/index.html object")
                << c.what;
        }

        // A blank page commits without any request; the app's page comes back in its place.
        app.eval("location.assign('about:blank'); return true;");
        // Lives outside the predicate so that the last answer can be printed when the wait runs
        // out.
        Json shown;
        EXPECT_TRUE(app.spin_until(
            [&] {
                // Asked anew on each turn, because the page changes some time after
                // location.assign has returned. An answer from the blank page does not match and
                // keeps the wait going.
                shown = app.eval("return location.href + ' ' + typeof __VESSA__;")["ok"];
                return shown == "vessa://localhost/index.html object";
            },
            std::chrono::seconds(10)))
            << shown.dump();

        // The predicate is never true, so this waits the full 300 ms and gives a late request time
        // to arrive before the list is compared.
        app.spin_until([] { return false; }, std::chrono::milliseconds(300));
        // Comparing the whole list rules out the clicked, assigned and submitted pages as well as
        // /leak, and also a second load of the frame.
        EXPECT_EQ(site.requests(), std::vector<std::string>{outside + "/frame.html"})
            << "the outside site is asked only for the framed page";
        for (const auto& request : site.requests())
            EXPECT_EQ(request.find(secret), std::string::npos) << request;
    });
}

TEST(Navigation, NoOutsidePageTakesTheMainFrameAndFramesStillLoadOutsidePages) {
    check_no_outside_page_takes_the_main_frame(Automation::Off);
}

// The same expectations hold with the inspector address set: automation must not loosen the
// policy.
TEST(Navigation, NoOutsidePageTakesTheMainFrameUnderAutomation) {
    check_no_outside_page_takes_the_main_frame(Automation::On);
}

TEST(Navigation, FramesLoadFilesAndNewWindowsOpenExternally) {
    TempHome home;
    // Guards the opened list, so the opener may be called from another thread than the one that
    // waits.
    std::mutex mutex;
    std::vector<std::string> opened;
    TestApp app;
    app.handle().set_external_opener([&](std::string_view url) -> Result<void> {
        std::lock_guard lock(mutex);
        opened.emplace_back(url);
        return {};
    });
    // The folder is known only once the app is built and may not exist yet, so it is created
    // first. The temporary stream closes at the end of its statement, which puts the file on disk
    // before the page asks for it.
    auto frame = app.handle().paths().app_data / "frame.html";
    std::filesystem::create_directories(frame.parent_path());
    std::ofstream(frame) << "<script>parent.postMessage('frame loaded', '*')</script>";

    app.run([&](TestApp& app) {
        auto framed = app.eval("const frame = document.createElement('iframe');\n"
                               "frame.src = __VESSA__.core.convertFileSrc(" +
                               Json(frame.string()).dump() +
                               ");\n"
                               "return await new Promise(resolve => {\n"
                               "  addEventListener('message', e => resolve(e.data));\n"
                               "  document.body.appendChild(frame);\n"
                               "  setTimeout(() => resolve('no message'), 5000);\n"
                               "});");
        EXPECT_EQ(framed["ok"], "frame loaded");

        // Script-made clicks are no user gestures, so window.open would meet the pop-up blocker;
        // links with target "_blank" take the same new-window road.
        app.eval(
            "const n = document.createElement('a'); n.href = 'https://example.invalid/new'; n.target = '_blank';"
            "document.body.appendChild(n); n.click();"
            "const a = document.createElement('a'); a.href = 'mailto:someone@example.invalid'; a.target = '_blank';"
            "document.body.appendChild(a); a.click();"
            "const b = document.createElement('a'); b.href = 'file:///etc/passwd'; b.target = '_blank';"
            "document.body.appendChild(b); b.click();");
        // Waits for two of the three links, since the file address is expected never to arrive.
        // The test for at least two lets an unexpected third entry end the wait and show up in the
        // comparison below.
        EXPECT_TRUE(app.spin_until(
            [&] {
                // Held only for one look at the list, so the opener can add to it between two
                // turns.
                std::lock_guard lock(mutex);
                return opened.size() >= 2;
            },
            std::chrono::seconds(5)));
    });
    std::lock_guard lock(mutex);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/new", "mailto:someone@example.invalid"}));
}

} // namespace
} // namespace vessa::testing

namespace vessa::testing {
namespace {

// Records the order in which the application calls its facilities and the setup hook.
struct OrderFacility : Facility {
    // The log is kept by reference and shared by both facilities, so it must outlive the
    // application that owns them. The test declares it before the builder for that reason.
    OrderFacility(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    std::string_view name() const override { return m_name; }
    Result<void> initialise(AppHandle&) override {
        m_log.push_back("initialise " + m_name);
        return {};
    }
    void on_ready(AppHandle& app) override {
        // Without a host the window counts as absent, so the log shows whether the main window was
        // there by the time of this call.
        auto* host = window_host(app);
        m_log.push_back("ready " + m_name + (host && host->window("main") ? " with window" : " without window"));
    }
    // The test sends no commands; rejecting still gives any call an answer.
    void invoke(AppHandle&, std::string_view, Invoke call, const AllowedCommand&) override { call.reject("unused"); }
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Building and running are checked apart: build initialises the facilities in the order they were
// added, and run makes them ready and then calls the setup hook, whose error must end the run.
TEST(Lifecycle, FacilitiesStartInOrderAndAFailingSetupStopsTheLoopWithAnError) {
    TempHome home;
    std::vector<std::string> log;
    auto builder = Builder::create();
    ASSERT_TRUE(builder.ok());
    builder->facility(std::make_unique<OrderFacility>("first", log));
    builder->facility(std::make_unique<OrderFacility>("second", log));
    builder->setup([&](AppHandle&) -> Result<void> {
        log.emplace_back("setup");
        return make_error("no deep links today");
    });
    // Static and writable, so the argument array and its text stay valid for as long as the
    // toolkit may hold on to them. The array ends with a null pointer that the count of 1 leaves
    // out.
    static char name[] = "vessa-gtk-test";
    static char* argv[] = {name, nullptr};
    auto app = builder->build(test_context(), 1, argv);
    ASSERT_TRUE(app.ok()) << app.error().message;
    // Neither the setup hook nor on_ready may have run before the loop is started.
    EXPECT_EQ(log, (std::vector<std::string>{"initialise first", "initialise second"}));

    ::testing::internal::CaptureStderr();
    // Returns only if the failed setup ends the loop; otherwise the test would hang here.
    int code = (*app)->run();
    auto errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    EXPECT_NE(errors.find("Failed to setup app: no deep links today"), std::string::npos) << errors;
    // Both facilities see the main window when they become ready, and setup comes after the last
    // of them.
    EXPECT_EQ(log, (std::vector<std::string>{"initialise first", "initialise second", "ready first with window",
                                             "ready second with window", "setup"}));
}

} // namespace
} // namespace vessa::testing
