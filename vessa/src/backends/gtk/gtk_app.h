/*
 * Gathers in one object what the program, the facilities, the windows and the command router need
 * from the running application, so each of them can be given the same instance under a different
 * interface. create() consumes an AppParts and run() drives the result to its exit code. Meanwhile
 * windows report their changes back through the window_ methods and pass page calls on through
 * route(). The members are declared in an order that construction and destruction depend on.
 */
#pragma once

// The GTK 3 + WebKitGTK 4.1 application: the loop, the web context with the app and asset
// schemes, the windows, the command bridge's transport and the event fan-out to the pages.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <vessa/builder.h>
#include <vessa/scope.h>

#include "../../core/command_router.h"
#include "../../core/event_registry.h"
#include "../../core/window.h"
#include "gobject_ptr.h"
#include "loopback_server.h"

namespace vessa::gtk {

// Only declared here, so the class holds them through std::unique_ptr, and the constructor and
// destructor must be defined where the full types are known.
class AutomationPrinter;
class WebWindow;

// Everything GtkApp takes over from the builder. It is passed by value and moved from, because the
// facilities have a single owner.
struct AppParts {
    Context context;
    std::string invoke_key;
    std::vector<std::unique_ptr<Facility>> facilities; // registration order, built-ins first
    InvokeHandler invoke_handler;
    SetupHook setup;
    std::vector<std::string> args;
};

class GtkApp final : public Application, public AppHandle, public WindowHost, public EventHub {
public:
    static Result<std::unique_ptr<GtkApp>> create(AppParts parts);
    ~GtkApp() override;

    // Application
    AppHandle& handle() override { return *this; }
    int run() override;

    // AppHandle
    const Context& context() const override { return m_context; }
    const AppPaths& paths() const override { return m_paths; }
    const std::vector<std::string>& launch_args() const override { return m_args; }
    Result<void> emit(std::string_view event, const Json& payload) override;
    Result<void> emit_to(std::string_view window_label, std::string_view event, const Json& payload) override;
    ListenerId listen(std::string event, EventListener listener) override;
    void unlisten(ListenerId id) override;
    void run_on_main(std::function<void()> work) override;
    void exit(int code) override;
    bool focus_window(std::string_view label) override;
    Result<void> open_external(std::string_view url) override;
    void set_external_opener(ExternalOpener opener) override;
    std::string convert_file_src(std::string_view path) const override;

    // WindowHost
    Window* window(std::string_view label) override;
    std::vector<Window*> windows() override;
    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> primary_monitor() const override;
    PhysicalPosition cursor_position() const override;

    EventRegistry& events() override { return m_events; }
    Result<void> emit_from_page(std::string_view event, const Json& payload) override;
    const PathScope& asset_scope() const { return m_asset_scope; }
    const std::string& invoke_key() const { return m_invoke_key; }
    // The loopback endpoint, or null when it could not start.
    LoopbackServer* loopback() const { return m_loopback.get(); }
    WebWindow* window_of_view(WebKitWebView* view) const;

    // Called by the windows.
    void window_changed(WebWindow& window);
    void window_closing(WebWindow& window);
    void window_destroyed(WebWindow& window);
    // Routes a call that passed the bridge's checks.
    void route(Invoke call) { m_router.route(*this, std::move(call)); }

private:
    GtkApp(AppParts parts);
    Result<void> initialise();
    void setup_web_context();
    void create_windows();
    static gboolean on_first_idle(gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer self);
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self);
    static void on_download_started(WebKitWebContext*, WebKitDownload*, gpointer self);
    std::string page_script() const;
    void dispatch_to_pages(const std::string& event, std::string message, std::optional<std::string> only_label);

    // The paths, the router and the asset scope are built from members declared above them; moving
    // a declaration changes the order of initialisation.
    Context m_context;
    AppPaths m_paths;
    std::string m_invoke_key;
    // Declared before the router, and so destroyed after it, because the router is given
    // references to these objects.
    std::vector<std::unique_ptr<Facility>> m_facilities;
    SetupHook m_setup;
    std::vector<std::string> m_args;
    CommandRouter m_router;
    EventRegistry m_events;
    PathScope m_asset_scope;
    // Null when the endpoint did not start; URLs then use the asset scheme.
    std::unique_ptr<LoopbackServer> m_loopback;

    GObjectPtr<WebKitWebContext> m_web_context;
    GObjectPtr<WebKitUserContentManager> m_content;
    // Comes after the context and the content manager it is installed on, so it is destroyed
    // before this class releases them.
    std::unique_ptr<AutomationPrinter> m_automation_printer;
    // Keyed by window label. std::less<> lets find() take a std::string_view without building a
    // std::string.
    std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> m_windows;
    // Set by the first create_windows() and never reset, so windows closed later are not made
    // again.
    bool m_windows_created = false;
    bool m_automation = false;
    int m_exit_code = 0;

    // Guards m_opener alone, which may be set and read from different threads.
    std::mutex m_opener_mutex;
    ExternalOpener m_opener;
};

} // namespace vessa::gtk
