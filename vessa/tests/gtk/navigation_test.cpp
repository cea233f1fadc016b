// Functional tests of the navigation policy: the page stays on the app scheme, frames may show
// other content, and new windows go to the system browser.

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "../../src/core/window.h"
#include "test_app.h"

namespace vessa::testing {
namespace {

TEST(Navigation, ThePageStaysHomeFramesLoadAndNewWindowsOpenExternally) {
    TempHome home;
    std::mutex mutex;
    std::vector<std::string> opened;
    TestApp app;
    app.handle().set_external_opener([&](std::string_view url) -> Result<void> {
        std::lock_guard lock(mutex);
        opened.emplace_back(url);
        return {};
    });
    auto frame = app.handle().paths().app_data / "frame.html";
    std::filesystem::create_directories(frame.parent_path());
    std::ofstream(frame) << "<script>parent.postMessage('frame loaded', '*')</script>";

    app.run([&](TestApp& app) {
        auto framed = app.eval("const frame = document.createElement('iframe');\n"
                               "frame.src = __VESSA__.core.convertFileSrc(" + Json(frame.string()).dump() + ");\n"
                               "return await new Promise(resolve => {\n"
                               "  addEventListener('message', e => resolve(e.data));\n"
                               "  document.body.appendChild(frame);\n"
                               "  setTimeout(() => resolve('no message'), 5000);\n"
                               "});");
        EXPECT_EQ(framed["ok"], "frame loaded");

        // Script-made clicks are no user gestures, so window.open would meet the pop-up blocker;
        // links with target "_blank" take the same new-window road.
        app.eval("const n = document.createElement('a'); n.href = 'https://example.invalid/new'; n.target = '_blank';"
                 "document.body.appendChild(n); n.click();"
                 "const a = document.createElement('a'); a.href = 'mailto:someone@example.invalid'; a.target = '_blank';"
                 "document.body.appendChild(a); a.click();"
                 "const b = document.createElement('a'); b.href = 'file:///etc/passwd'; b.target = '_blank';"
                 "document.body.appendChild(b); b.click();");
        EXPECT_TRUE(app.spin_until(
            [&] {
                std::lock_guard lock(mutex);
                return opened.size() >= 2;
            },
            std::chrono::seconds(5)));

        app.eval("location.href = 'https://example.invalid/away';");
        app.spin_until([] { return false; }, std::chrono::milliseconds(500));
        app.spin_until([&] { return !webkit_web_view_is_loading(app.view()); }, std::chrono::seconds(5));
        EXPECT_EQ(app.eval("return location.href;")["ok"], "vessa://localhost/index.html");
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
    OrderFacility(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    std::string_view name() const override { return m_name; }
    Result<void> initialise(AppHandle&) override {
        m_log.push_back("initialise " + m_name);
        return {};
    }
    void on_ready(AppHandle& app) override {
        auto* host = window_host(app);
        m_log.push_back("ready " + m_name + (host && host->window("main") ? " with window" : " without window"));
    }
    void invoke(AppHandle&, std::string_view, Invoke call, const AllowedCommand&) override { call.reject("unused"); }
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(Lifecycle, FacilitiesStartInOrderAndAFailingSetupStopsTheLoopWithAnError) {
    TempHome home;
    std::vector<std::string> log;
    auto builder = Builder::create();
    ASSERT_TRUE(builder.ok());
    builder->facility(std::make_unique<OrderFacility>("first", log));
    builder->facility(std::make_unique<OrderFacility>("second", log));
    builder->setup([&](AppHandle&) -> Result<void> {
        log.push_back("setup");
        return make_error("no deep links today");
    });
    static char name[] = "vessa-gtk-test";
    static char* argv[] = {name, nullptr};
    auto app = builder->build(test_context(), 1, argv);
    ASSERT_TRUE(app.ok()) << app.error().message;
    EXPECT_EQ(log, (std::vector<std::string>{"initialise first", "initialise second"}));

    ::testing::internal::CaptureStderr();
    int code = (*app)->run();
    auto errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    EXPECT_NE(errors.find("Failed to setup app: no deep links today"), std::string::npos) << errors;
    EXPECT_EQ(log, (std::vector<std::string>{"initialise first", "initialise second", "ready first with window",
                                             "ready second with window", "setup"}));
}

} // namespace
} // namespace vessa::testing
