/*
 * Carries the application from its parts to its exit code. create() starts the facilities, the
 * loopback endpoint and the web context, in that order, because the page script put together last
 * draws on the other two. run() enters the GTK loop, whose first idle callback makes the windows,
 * tells the facilities that the program is ready and calls the setup hook. Events reach native
 * listeners by direct call and pages through dispatch_to_pages(), which moves to the main thread
 * with run_on_main(). The loop ends through exit() or when the last window is destroyed.
 */
#include "gtk_app.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>

#include "../../core/bridge_protocol.h"
#include "../../core/download_name.h"
#include "../../core/locale_tag.h"
#include "automation_print.h"
#include "navigation_rules.h"
#include "page_script.h"
#include "schemes.h"
#include "web_window.h"

namespace vessa::gtk {

namespace {

// Replaces every occurrence of a placeholder by a JSON string literal of the value, so that no
// value can break out of the script it is put into.
void substitute(std::string& script, std::string_view placeholder, std::string_view value) {
    // The literal brings its own quotes, so placeholders stand unquoted in the script: the value
    // a"b is inserted as "a\"b".
    const std::string literal = Json(std::string(value)).dump();
    // The search resumes behind the inserted literal; a value that contains the placeholder itself
    // would otherwise be replaced again without end.
    for (auto at = script.find(placeholder); at != std::string::npos;
         at = script.find(placeholder, at + literal.size()))
        script.replace(at, placeholder.size(), literal);
}

} // namespace

// Members are initialised in the order the class declares them, and that order matters: the paths
// need the context's identifier, and the asset scope needs both the context and the paths.
GtkApp::GtkApp(AppParts parts)
    : m_context(std::move(parts.context)), m_paths(AppPaths::for_identifier(m_context.identifier)),
      m_invoke_key(std::move(parts.invoke_key)), m_facilities(std::move(parts.facilities)),
      m_setup(std::move(parts.setup)), m_args(std::move(parts.args)),
      m_router(m_context, std::move(parts.invoke_handler)),
      m_asset_scope(PathScope::from_patterns(m_context.asset_scope, m_paths)) {
    // The router is handed references only; m_facilities remains the owner.
    for (auto& facility : m_facilities)
        m_router.add_facility(*facility);
}

// Windows go first, while the web context, the facilities and the router they work with still
// exist. The endpoint follows, once no window of the program is left to request anything from it.
GtkApp::~GtkApp() {
    m_windows.clear();
    m_loopback.reset();
}

Result<std::unique_ptr<GtkApp>> GtkApp::create(AppParts parts) {
    // The constructor is private, so std::make_unique cannot reach it. If initialise() fails, the
    // half-started app is destroyed on return.
    std::unique_ptr<GtkApp> app(new GtkApp(std::move(parts)));
    auto result = app->initialise();
    if (!result)
        return result.release_error();
    return app;
}

Result<void> GtkApp::initialise() {
    // Facilities start in registration order and the first failure ends the start-up, so a
    // facility may count on those before it having started.
    for (auto& facility : m_facilities) {
        auto result = facility->initialise(*this);
        if (!result)
            return make_error("facility " + std::string(facility->name()) +
                              " failed to start: " + result.error().message);
    }
    // Running without the endpoint is allowed: m_loopback then stays null, and convert_file_src()
    // and page_script() each have a branch for that.
    auto loopback = LoopbackServer::start(m_asset_scope, std::string(bridge::app_origin), m_invoke_key);
    if (loopback)
        m_loopback = loopback.release_value();
    else
        std::cerr << "[vessa] " << loopback.error().message
                  << "; media files load only through fetch and raw answers only on the app scheme\n";
    setup_web_context();
    return {};
}

void GtkApp::setup_web_context() {
    std::error_code ec;
    // A failure is left in `ec` and does not stop the start-up.
    std::filesystem::create_directories(m_paths.website_data, ec);
    auto cache = m_paths.app_cache / "webkit";
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", m_paths.website_data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    m_web_context = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager));
    // The context holds its own reference to the manager, so the one from the constructor call is
    // given up here.
    g_object_unref(manager);
    WebKitWebContext* context = m_web_context.get();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The schemes are registered before any window exists, so the first page load can already use
    // them.
    register_schemes(*this, context);

    const char* lang = std::getenv("LANG");
    // An unset LANG is passed on as an empty string, since a std::string cannot be built from a
    // null pointer.
    std::string tag = language_tag_from_locale(lang ? lang : "");
    const char* languages[] = {tag.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context, languages);

    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), this);
    m_automation = requested_automation() == Automation::On;
    if (m_automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
    }

    // Every window is created with this one content manager, so the rules and scripts added here
    // apply to all of them.
    m_content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    install_navigation_rules(m_content.get(), m_paths.app_cache / "webkit" / "navigation-rules");
    // The bridge, with the invoke key and the media endpoint's secret in it, goes only into the
    // top documents of the app origin; any other document (an outside page, a blank one) never
    // sees it.
    std::string scripts = page_script();
    const std::string app_documents = std::string(bridge::app_origin) + "/*";
    const char* allowed[] = {app_documents.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(scripts.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(m_content.get(), script);
    webkit_user_script_unref(script);

    const char* print_to = std::getenv(automation_print_setting);
    if (auto target = automation_print_target(m_automation ? Automation::On : Automation::Off, print_to))
        m_automation_printer = AutomationPrinter::install(context, m_content.get(), std::move(*target));
    else if (print_to && *print_to)
        std::cerr << "[vessa] " << automation_print_setting << " is ignored: the program is not under automation\n";
}

std::string GtkApp::page_script() const {
    // Without the global API the pages get neither the bridge nor the scripts of the facilities,
    // since those are added further down.
    if (!m_context.with_global_api)
        return {};
    std::string script(bridge_script());
    substitute(script, "__VESSA_INVOKE_KEY__", m_invoke_key);
    substitute(script, "__VESSA_STREAM_BASE__", m_loopback ? m_loopback->base_url() : "");
    // Facilities' scripts follow the bridge, each in its own block so that one failing script does
    // not stop the next.
    for (const auto& facility : m_facilities) {
        auto extra = facility->page_script();
        // The line breaks keep a trailing // comment in one script from swallowing the code after
        // it, and the leading semicolon ends a statement the previous script left open. Because of
        // the block, a script's top-level let and const stay invisible to the others.
        if (!extra.empty())
            script += "\n;try {\n" + extra + "\n} catch (e) { console.error('[vessa] page script of " +
                      std::string(facility->name()) + " failed:', e); }\n";
    }
    return script;
}

int GtkApp::run() {
    // The idle callback only runs once gtk_main() is turning, so windows, facilities and the setup
    // hook find a running loop, and an exit() from them can end it.
    g_idle_add(on_first_idle, this);
    gtk_main();
    // Windows still open when the loop ends close now, so that their observers (the window
    // state) see the close as they would when the user closes them.
    std::vector<WebWindow*> open;
    // The pointers are collected first because closing a window can lead to window_destroyed(),
    // which erases from m_windows and would invalidate an iterator over it.
    for (auto& [label, window] : m_windows)
        open.push_back(window.get());
    for (auto* window : open)
        window->close();
    // Facilities hear of the exit after the windows have been told to close. The exit code is read
    // last, so a code set in on_exit() still counts.
    for (auto& facility : m_facilities)
        facility->on_exit(*this);
    return m_exit_code;
}

// Runs once, as the returned G_SOURCE_REMOVE drops the source. The order is fixed: windows exist
// before on_ready(), and the setup hook comes after every facility is ready. A failing hook ends
// the program with exit code 1.
gboolean GtkApp::on_first_idle(gpointer data) {
    auto& app = *static_cast<GtkApp*>(data);
    app.create_windows();
    for (auto& facility : app.m_facilities)
        facility->on_ready(app);
    if (app.m_setup) {
        auto result = app.m_setup(app);
        if (!result) {
            std::cerr << "Failed to setup app: " << result.error().message << std::endl;
            app.exit(1);
        }
    }
    return G_SOURCE_REMOVE;
}

void GtkApp::create_windows() {
    // Both the first idle callback and the WebDriver callback come here, in either order; the flag
    // makes the second call do nothing.
    if (m_windows_created)
        return;
    m_windows_created = true;
    // The buffer must hold four bytes for each pixel, so a 32 by 32 icon needs 32 * 32 * 4 = 4096
    // bytes. The cast comes first so that the product is computed as std::size_t and not as int.
    // An icon that fails the test is skipped.
    if (!m_context.icon_rgba.empty() && m_context.icon_width > 0 && m_context.icon_height > 0 &&
        m_context.icon_rgba.size() >= std::size_t(m_context.icon_width) * m_context.icon_height * 4) {
        // The pixbuf does not copy the pixels. They belong to m_context, which lives as long as
        // the app and must not have its icon changed after this.
        GdkPixbuf* icon =
            gdk_pixbuf_new_from_data(m_context.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, m_context.icon_width,
                                     m_context.icon_height, m_context.icon_width * 4, nullptr, nullptr);
        gtk_window_set_default_icon(icon);
        g_object_unref(icon);
    }
    std::vector<WebWindow*> created;
    for (const auto& config : m_context.windows) {
        if (!config.create)
            continue;
        auto window = std::make_unique<WebWindow>(*this, config, m_web_context.get(), m_content.get(), m_automation);
        // The raw pointer is taken before the move below hands the window to the map.
        created.push_back(window.get());
        m_windows.emplace(config.label, std::move(window));
    }
    // Observers (the window state) restore geometry before any window is shown.
    for (auto* window : created) {
        for (auto& facility : m_facilities) {
            // Being an observer is optional for a facility: the cast gives null for one that does
            // not implement WindowObserver, and it is passed over.
            if (auto* observer = dynamic_cast<WindowObserver*>(facility.get()))
                observer->window_created(*this, *window);
        }
    }
    for (auto* window : created)
        window->show_and_load();
}

void GtkApp::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto& app = *static_cast<GtkApp*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, app.m_context.product_name.c_str());
    unsigned major = 0, minor = 0, micro = 0;
    // Parts that cannot be read stay 0: "1.4" gives 1, 4, 0 and "2.3.1-beta" gives 2, 3, 1.
    std::sscanf(app.m_context.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
}

WebKitWebView* GtkApp::on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    auto& app = *static_cast<GtkApp*>(data);
    // The driver may ask before the loop's first idle ran; the windows are then made now.
    app.create_windows();
    // The driver gets the window labelled "main" or, without one, the first in label order, as the
    // map is sorted by label. With no window at all the answer is null.
    auto it = app.m_windows.find("main");
    if (it == app.m_windows.end() && !app.m_windows.empty())
        it = app.m_windows.begin();
    return it == app.m_windows.end() ? nullptr : it->second->view();
}

void GtkApp::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto& app = *static_cast<GtkApp*>(data);
    // unique_download_path() picks the name, but a file could still appear under it before the
    // download starts writing; with overwriting off, that file is kept.
    webkit_download_set_allow_overwrite(download, FALSE);
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer, the
    // form G_CALLBACK can cast. The app therefore travels as the signal's data argument.
    auto decide = +[](WebKitDownload* download, gchar* suggested, gpointer data) -> gboolean {
        auto& app = *static_cast<GtkApp*>(data);
        std::error_code ec;
        std::filesystem::create_directories(app.m_paths.downloads, ec);
        auto target = unique_download_path(app.m_paths.downloads, sanitise_download_name(suggested ? suggested : ""));
        webkit_download_set_destination(download, target.c_str());
        // TRUE tells WebKit that the destination has been decided here.
        return TRUE;
    };
    g_signal_connect(download, "decide-destination", G_CALLBACK(decide), &app);
}

WebWindow* GtkApp::window_of_view(WebKitWebView* view) const {
    // A linear search by pointer; a view that belongs to no window in the map yields null, which
    // callers must expect.
    for (const auto& [label, window] : m_windows) {
        if (window->view() == view)
            return window.get();
    }
    return nullptr;
}

// Native listeners run on the caller's thread, one after another, before the pages are served. The
// pages get the event later if the caller is not on the main thread.
Result<void> GtkApp::emit(std::string_view event, const Json& payload) {
    for (const auto& listener : m_events.native_listeners(event))
        listener(Event{std::string(event), payload, {}});
    dispatch_to_pages(std::string(event), EventRegistry::page_message(event, payload), std::nullopt);
    return {};
}

// Differs from emit() in that native listeners are not called; only pages that listen receive the
// event.
Result<void> GtkApp::emit_from_page(std::string_view event, const Json& payload) {
    dispatch_to_pages(std::string(event), EventRegistry::page_message(event, payload), std::nullopt);
    return {};
}

Result<void> GtkApp::emit_to(std::string_view window_label, std::string_view event, const Json& payload) {
    dispatch_to_pages(std::string(event), EventRegistry::page_message(event, payload), std::string(window_label));
    return {};
}

void GtkApp::dispatch_to_pages(const std::string& event, std::string message, std::optional<std::string> only_label) {
    // The registry is asked on the calling thread, and only labels, not window pointers, go into
    // the task. A window may be gone by the time the task runs, so each label is looked up again
    // there. An event that no page listens to costs no trip to the main thread.
    auto labels = m_events.listening_windows(event);
    if (only_label) {
        if (!labels.contains(*only_label))
            return;
        labels = {*only_label};
    }
    if (labels.empty())
        return;
    run_on_main([this, labels = std::move(labels), message = std::move(message)] {
        for (const auto& label : labels) {
            auto it = m_windows.find(label);
            if (it == m_windows.end())
                continue;
            // The message travels as an argument, never spliced into the script's text.
            GVariantDict dict;
            g_variant_dict_init(&dict, nullptr);
            g_variant_dict_insert(&dict, "m", "s", message.c_str());
            // The key "m" is the name under which the script sees the message. The script first
            // tests for the dispatcher because a document without the bridge has none. No callback
            // is given, so the outcome of the call is not reported.
            webkit_web_view_call_async_javascript_function(
                it->second->view(), "window.__VESSA_DISPATCH__ && window.__VESSA_DISPATCH__(m);", -1,
                g_variant_dict_end(&dict), nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    });
}

ListenerId GtkApp::listen(std::string event, EventListener listener) {
    return m_events.add_native(std::move(event), std::move(listener));
}

void GtkApp::unlisten(ListenerId id) { m_events.remove(id); }

// On the thread that owns the main context the work runs at once, before this returns; from any
// other thread it is queued for the main loop. Callers must cope with both. The std::function
// lives on the heap because the C callback can carry just a pointer, and the destroy notifier
// frees it after the run.
void GtkApp::run_on_main(std::function<void()> work) {
    auto* task = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GtkApp::exit(int code) {
    run_on_main([this, code] {
        m_exit_code = code;
        // gtk_main_quit() needs a running loop, hence the test. The code is stored either way and
        // is what run() returns.
        if (gtk_main_level() > 0)
            gtk_main_quit();
    });
}

bool GtkApp::focus_window(std::string_view label) {
    // Callers may be on any thread: the lookup is answered by the main thread.
    if (!g_main_context_is_owner(g_main_context_default())) {
        std::string wanted(label);
        std::promise<bool> found;
        auto future = found.get_future();
        // Capturing `found` by reference is sound because get() below keeps this frame alive until
        // the value is set. The calling thread blocks until then, so it must not hold a lock that
        // the main thread may be waiting for.
        run_on_main([this, wanted, &found] { found.set_value(focus_window(wanted)); });
        return future.get();
    }
    auto it = m_windows.find(label);
    if (it == m_windows.end())
        return false;
    // A window still saving after the user closed it comes back as it was.
    it->second->keep_open();
    GtkWindow* window = it->second->gtk_window();
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_deiconify(window);
    gtk_window_present(window);
    return true;
}

Result<void> GtkApp::open_external(std::string_view url) {
    ExternalOpener opener;
    {
        // The opener is copied under the lock and called after its release, so a slow opener
        // blocks nobody and one that calls set_external_opener() does not deadlock on the
        // non-recursive mutex.
        std::lock_guard lock(m_opener_mutex);
        opener = m_opener;
    }
    if (opener)
        return opener(url);
    // The view need not end in a zero byte, which the C function below requires, hence the copy.
    std::string text(url);
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) {
        std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        return make_error("cannot open the URL: " + message);
    }
    return {};
}

void GtkApp::set_external_opener(ExternalOpener opener) {
    std::lock_guard lock(m_opener_mutex);
    m_opener = std::move(opener);
}

std::string GtkApp::convert_file_src(std::string_view path) const {
    if (m_loopback)
        return m_loopback->base_url() + encode_path_token(path);
    std::string encoded;
    for (unsigned char c : path) {
        if (g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded.push_back(static_cast<char>(c));
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return "asset://localhost/" + encoded;
}

Window* GtkApp::window(std::string_view label) {
    auto it = m_windows.find(label);
    return it == m_windows.end() ? nullptr : it->second.get();
}

std::vector<Window*> GtkApp::windows() {
    std::vector<Window*> out;
    for (auto& [label, window] : m_windows)
        out.push_back(window.get());
    return out;
}

namespace {

// GDK reports logical units, which the whole-number scale factor turns into physical pixels: a
// monitor of 1920 by 1080 at scale 2 is described as 3840 by 2160.
MonitorInfo describe(GdkMonitor* monitor) {
    MonitorInfo info;
    int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry, work;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work);
    const char* model = gdk_monitor_get_model(monitor);
    info.name = model ? model : "";
    info.scale_factor = scale;
    info.position = {geometry.x * scale, geometry.y * scale};
    info.size = {geometry.width * scale, geometry.height * scale};
    info.work_position = {work.x * scale, work.y * scale};
    info.work_size = {work.width * scale, work.height * scale};
    return info;
}

} // namespace

std::vector<MonitorInfo> GtkApp::monitors() const {
    std::vector<MonitorInfo> out;
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i)
        out.push_back(describe(gdk_display_get_monitor(display, i)));
    return out;
}

std::optional<MonitorInfo> GtkApp::primary_monitor() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    // Some displays name no primary monitor; the first listed one then stands in, and only a
    // display without monitors, or no display, gives an empty answer.
    if (!monitor && display && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return std::nullopt;
    return describe(monitor);
}

PhysicalPosition GtkApp::cursor_position() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // Without a display, a seat or a pointer device the position stays 0, 0.
    int x = 0, y = 0;
    if (pointer)
        gdk_device_get_position(pointer, nullptr, &x, &y);
    return {x, y};
}

void GtkApp::window_changed(WebWindow& window) {
    for (auto& facility : m_facilities) {
        if (auto* observer = dynamic_cast<WindowObserver*>(facility.get()))
            observer->window_changed(*this, window);
    }
}

void GtkApp::window_closing(WebWindow& window) {
    for (auto& facility : m_facilities) {
        if (auto* observer = dynamic_cast<WindowObserver*>(facility.get()))
            observer->window_closing(*this, window);
    }
}

void GtkApp::window_destroyed(WebWindow& window) {
    auto it = m_windows.find(window.label());
    // A window no longer in the map has been handled already, so a repeated call does nothing.
    if (it == m_windows.end())
        return;
    // The window object is released after this signal handler has returned.
    auto owned = std::move(it->second);
    m_windows.erase(it);
    run_on_main([doomed = std::shared_ptr<WebWindow>(std::move(owned))] {});
    // Losing the last window ends the program. When run() closes the remaining windows the loop is
    // already over, and the level test then prevents a second quit.
    if (m_windows.empty() && gtk_main_level() > 0)
        gtk_main_quit();
}

} // namespace vessa::gtk
