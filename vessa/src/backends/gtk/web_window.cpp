/*
 * Builds a GTK window and its web view from a window configuration and answers their signals
 * through static handlers, which get the object back from the data pointer. The main frame is held
 * on the app's pages in steps: on_decide_policy refuses foreign responses, on_load_failed hands
 * refused web addresses to the system browser, and on_load_changed goes back to the last app page
 * if another document commits. A user's close runs from request_close through an asynchronous call
 * into the page to destroy_now, with m_close_round and m_alive deciding whether a late answer
 * still counts. Destroying the widget clears m_window, so methods here test it before they use it.
 */
#include "web_window.h"

#include <cmath>
#include <utility>

#include "../../core/bridge_protocol.h"
#include "gtk_app.h"

namespace vessa::gtk {

namespace {

// Takes the text before the first colon and lowers it without regard to locale, so "HTTPS:page"
// gives "https". A null URI or one without a colon gives an empty string, which opens_externally
// matches to nothing.
std::string scheme_of(const char* uri) {
    if (!uri)
        return {};
    const char* colon = std::strchr(uri, ':');
    if (!colon)
        return {};
    std::string scheme(uri, colon);
    for (auto& c : scheme)
        c = static_cast<char>(g_ascii_tolower(c));
    return scheme;
}

// Compares exactly, so the scheme must already be in lower case, as scheme_of returns it.
bool opens_externally(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

} // namespace

WebWindow::WebWindow(GtkApp& app, WindowConfig config, WebKitWebContext* web_context, WebKitUserContentManager* content,
                     bool controlled_by_automation)
    : m_app(app), m_config(std::move(config)) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = gtk_window();
    gtk_window_set_title(window, m_config.title.c_str());
    // The configured size is fractional while GTK takes whole units, so it is rounded to the
    // nearest: 800.6 becomes 801.
    gtk_window_set_default_size(window, static_cast<int>(std::lround(m_config.width)),
                                static_cast<int>(std::lround(m_config.height)));
    gtk_window_set_resizable(window, m_config.resizable);
    gtk_window_set_decorated(window, m_config.decorations);
    gtk_window_set_deletable(window, m_config.closable);
    gtk_window_set_keep_above(window, m_config.always_on_top);
    gtk_window_set_keep_below(window, m_config.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, m_config.skip_taskbar);
    // Focus stays possible in every case; m_config.focus only decides whether the window takes it
    // when it first appears.
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_focus_on_map(window, m_config.focus);
    if (m_config.center)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (m_config.maximized)
        gtk_window_maximize(window);
    if (m_config.fullscreen)
        gtk_window_fullscreen(window);
    if (m_config.visible_on_all_workspaces)
        gtk_window_stick(window);

    // These three properties can be set only while the view is being constructed, hence
    // g_object_new with a property list ended by a null pointer.
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                          content, "is-controlled-by-automation", controlled_by_automation, nullptr));
    // The container takes over the view's floating reference, so the window owns the view and
    // destroying the window destroys it too. m_view is a plain pointer and must not be used once
    // m_window is null.
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));

    // Every handler gets a raw pointer to this object, so the destructor has to disconnect them if
    // the widgets are still there.
    g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(m_view, "notify::title", G_CALLBACK(on_title), this);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(m_view, "create", G_CALLBACK(on_create), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(m_view, "close", G_CALLBACK(on_view_close), this);
}

// Clears the shared pointer first, so that a page answer arriving while the rest is torn down
// finds null instead of a half-destroyed window.
WebWindow::~WebWindow() {
    *m_alive = nullptr;
    // Both sources carry a raw pointer to this object and would run on freed memory if they
    // outlived it.
    if (m_return_source)
        g_source_remove(m_return_source);
    if (m_close_limit_source)
        g_source_remove(m_close_limit_source);
    // m_window is already null if GTK destroyed the window earlier. Otherwise the handlers go
    // first, so that gtk_widget_destroy does not call on_destroy, and through it the app, from
    // inside the destructor.
    if (m_window) {
        g_signal_handlers_disconnect_by_data(m_window, this);
        g_signal_handlers_disconnect_by_data(m_view, this);
        gtk_widget_destroy(m_window);
    }
}

void WebWindow::show_and_load() {
    // The configured URL is a path relative to the app origin, without a leading slash:
    // "index.html" becomes the origin followed by "/index.html".
    std::string url = std::string(bridge::app_origin) + "/" + m_config.url;
    webkit_web_view_load_uri(m_view, url.c_str());
    // Showing a window does not show its child, so the view needs its own call, even when the
    // window stays hidden for now.
    gtk_widget_show(GTK_WIDGET(m_view));
    // A hidden window is still realized: it gets its GdkWindow, and set_visible can show it later,
    // which it does only for a realized window.
    if (m_config.visible)
        gtk_widget_show(m_window);
    else
        gtk_widget_realize(m_window);
    if (m_config.visible && m_config.focus)
        gtk_window_present(gtk_window());
}

void WebWindow::close() {
    if (!m_window)
        return;
    // If a requested close is already waiting, begin_closing does nothing and the window just goes
    // at once, so the app is told of the closing a single time.
    begin_closing();
    destroy_now();
}

void WebWindow::request_close() {
    if (!m_window || m_closing)
        return;
    // Comes before the hide below, since observers read the window's state while it is still on
    // the screen.
    begin_closing();
    // Only the app's own documents have the bridge that says when the page has settled.
    if (!m_app_document) {
        destroy_now();
        return;
    }
    gtk_widget_hide(m_window);
    // The first request gets round 1. If keep_open then raises the counter to 2, the answer for
    // round 1 no longer matches, and the next request waits as round 3.
    const unsigned round = ++m_close_round;
    m_close_limit_source = g_timeout_add(
        close_wait_limit_ms,
        [](gpointer data) -> gboolean {
            auto& self = *static_cast<WebWindow*>(data);
            // The source ends with this callback, so its id is cleared before destroy_now, which
            // would otherwise try to remove it.
            self.m_close_limit_source = 0;
            self.destroy_now();
            return G_SOURCE_REMOVE;
        },
        this);
    // Holds the window weakly, because the answer may come after the time limit has destroyed it.
    struct Token {
        std::weak_ptr<WebWindow*> window;
        unsigned round;
    };
    // The script runs as the body of an async function, so the callback comes only when the
    // awaited promise settles. A page that defines no closing step finishes straight away.
    webkit_web_view_call_async_javascript_function(
        m_view, "const closing = window.__VESSA_CLOSING__; if (closing) await closing();", -1, nullptr, nullptr,
        nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            // Takes back the token allocated for this call, so it is freed however the callback
            // ends.
            std::unique_ptr<Token> token(static_cast<Token*>(data));
            GError* error = nullptr;
            if (JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error))
                g_object_unref(value);
            // A page whose closing step failed has nothing more to wait for either.
            g_clear_error(&error);
            auto alive = token->window.lock();
            WebWindow* self = alive ? *alive : nullptr;
            // All three must hold: the window object still exists, it is still closing, and this
            // answer belongs to the current close, not to one that keep_open abandoned.
            if (self && self->m_closing && self->m_close_round == token->round)
                self->destroy_now();
        },
        new Token{m_alive, round});
}

void WebWindow::keep_open() {
    if (!m_window || !m_closing)
        return;
    m_closing = false;
    // Makes the pending page answer stale. Resetting m_closing alone would not do, since a second
    // request sets it again and the old answer would then destroy the window too early.
    ++m_close_round;
    if (m_close_limit_source) {
        g_source_remove(m_close_limit_source);
        m_close_limit_source = 0;
    }
    gtk_widget_show(m_window);
}

// Marks the window as closing and tells the app once per close. After keep_open has reset the
// flag, a new close is reported again.
void WebWindow::begin_closing() {
    if (m_closing)
        return;
    m_closing = true;
    // Observers (the window state) see the window as it was on the screen.
    m_app.window_closing(*this);
}

// Shared end of each closing path: the time limit, the page's answer, close() and the close
// without a bridge. gtk_widget_destroy runs on_destroy before it returns, which clears m_window,
// so a repeated call does nothing.
void WebWindow::destroy_now() {
    if (m_close_limit_source) {
        g_source_remove(m_close_limit_source);
        m_close_limit_source = 0;
    }
    if (m_window)
        gtk_widget_destroy(m_window);
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    // The window stays until the page has settled; request_close destroys it then.
    static_cast<WebWindow*>(data)->request_close();
    // TRUE stops GTK's default handling, which would destroy the window at once.
    return TRUE;
}

void WebWindow::on_destroy(GtkWidget*, gpointer data) {
    auto& self = *static_cast<WebWindow*>(data);
    // Cleared before the app is told, so that calls made back into this object from there see that
    // the widget is gone.
    self.m_window = nullptr;
    self.m_app.window_destroyed(self);
}

gboolean WebWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
    auto& self = *static_cast<WebWindow*>(data);
    self.m_app.window_changed(self);
    // FALSE lets GTK go on handling the event.
    return FALSE;
}

gboolean WebWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto& self = *static_cast<WebWindow*>(data);
    // The only place m_state changes. It is stored before the app is notified, so is_maximized,
    // is_minimized and is_fullscreen already give the new answer there.
    self.m_state = event->new_window_state;
    self.m_app.window_changed(self);
    return FALSE;
}

void WebWindow::on_title(GObject*, GParamSpec*, gpointer data) {
    auto& self = *static_cast<WebWindow*>(data);
    const char* title = webkit_web_view_get_title(self.m_view);
    // A document without a title shows the configured one.
    if (self.m_window)
        gtk_window_set_title(self.gtk_window(), title && *title ? title : self.m_config.title.c_str());
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer data) {
    auto& self = *static_cast<WebWindow*>(data);
    // Response decisions are a different type from navigation ones, so they are handled and
    // returned before the cast further down.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response_decision));
        const bool supported = webkit_response_policy_decision_is_mime_type_supported(response_decision);
        // The main frame shows only the app's own documents. The navigation rules stop the
        // network loads before they are sent; this catches whatever else would replace the page
        // (a blob of the page's own making, say). Its URL goes to the system browser when the
        // load fails, in on_load_failed.
        if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision) &&
            !bridge::is_app_origin_url(uri ? uri : "") && supported) {
            // The ignored load ends with a policy error, which is what brings its URL to
            // on_load_failed.
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // Content that WebKit cannot display becomes a download, in the main frame as well,
        // because the check above refuses only supported types.
        if (!supported) {
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        // FALSE leaves the decision to WebKit's default, which goes on with the load.
        return FALSE;
    }
    // Both remaining kinds, a plain navigation and a new window, come as navigation decisions, so
    // one cast serves them.
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    std::string scheme = scheme_of(uri);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Links with target "_blank" and window.open: the system browser, never a new web view.
        if (opens_externally(scheme))
            self.open_in_system_browser(uri);
        // Ignored whatever the scheme: one outside the external list opens nothing at all.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // WebKitGTK does not say which frame a navigation is for, and frames may show other content:
    // the main frame is held on the app's pages by the navigation rules (see navigation_rules.h),
    // which WebKit applies knowing the frame, before any request leaves.
    return FALSE;
}

void WebWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto& self = *static_cast<WebWindow*>(data);
    // "load-changed" reports only the main frame.
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    std::string uri = webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "";
    // The new document starts without listeners; those of the old one would never be removed.
    self.m_app.events().remove_window(self.m_config.label);
    // Set anew at each commit, so shows_app_document and request_close follow the document really
    // shown, not one still loading.
    self.m_app_document = bridge::is_app_origin_url(uri);
    if (self.m_app_document) {
        self.m_last_app_uri = uri;
        return;
    }
    // A document that no rule could stop before it committed (about:blank, say) holds no bridge
    // and may not stay: the app's last page comes back.
    if (self.m_return_source || self.m_last_app_uri.empty())
        return;
    // The reload waits for the main loop, so no new load starts inside the signal of the current
    // one. The stored id keeps a second foreign commit from queuing another.
    self.m_return_source = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto& self = *static_cast<WebWindow*>(data);
            self.m_return_source = 0;
            // Checked again because an app page may have committed, or the window may have gone,
            // since this was queued.
            if (self.m_window && !self.m_app_document)
                webkit_web_view_load_uri(self.m_view, self.m_last_app_uri.c_str());
            return G_SOURCE_REMOVE;
        },
        &self, nullptr);
}

gboolean WebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error, gpointer data) {
    auto& self = *static_cast<WebWindow*>(data);
    // A main-frame load that the navigation rules or the response check refused: a web address
    // opens in the system browser instead, and no error page replaces the shown page.
    if (error && error->domain == WEBKIT_POLICY_ERROR) {
        std::string scheme = scheme_of(failing_uri);
        // Narrower than the list for new windows: mailto and tel are not opened from here. A
        // refused blob also opens nothing, but still returns TRUE below.
        if (scheme == "http" || scheme == "https")
            self.open_in_system_browser(failing_uri);
        // TRUE tells WebKit that the failure is handled, which suppresses its error page. For
        // failures other than these and cancellations, the handler returns FALSE and that page
        // appears.
        return TRUE;
    }
    // A navigation stopped on purpose ends as cancelled; that needs no error page either.
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

void WebWindow::open_in_system_browser(const char* uri) {
    // A failure to open the address is only logged; the page is not told.
    auto result = m_app.open_external(uri ? uri : "");
    if (!result)
        g_warning("[vessa] %s", result.error().message.c_str());
}

GtkWidget* WebWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    // New windows are never created by pages; their URLs went to the system browser already.
    return nullptr;
}

// A page that calls window.close() takes the same path as the user's close button, including the
// wait for its closing step.
void WebWindow::on_view_close(WebKitWebView*, gpointer data) { static_cast<WebWindow*>(data)->request_close(); }

std::string WebWindow::title() const {
    const char* title = m_window ? gtk_window_get_title(gtk_window()) : nullptr;
    return title ? title : "";
}

// Gives 1 once the window is gone, so callers can still divide by it.
double WebWindow::scale_factor() const { return m_window ? gtk_widget_get_scale_factor(m_window) : 1; }

PhysicalSize WebWindow::inner_size() const {
    if (!m_window)
        return {};
    // GTK measures in logical units and the interface in physical pixels, so results are
    // multiplied by the whole-number scale: 800 by 600 at scale 2 gives 1600 by 1200.
    int scale = gtk_widget_get_scale_factor(m_window);
    int width = 0, height = 0;
    gtk_window_get_size(gtk_window(), &width, &height);
    return {width * scale, height * scale};
}

PhysicalSize WebWindow::outer_size() const {
    GdkWindow* gdk = m_window ? gtk_widget_get_window(m_window) : nullptr;
    // Before the window is realized there is no frame to measure, so the inner size stands in.
    if (!gdk)
        return inner_size();
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    int scale = gtk_widget_get_scale_factor(m_window);
    return {frame.width * scale, frame.height * scale};
}

PhysicalPosition WebWindow::inner_position() const {
    GdkWindow* gdk = m_window ? gtk_widget_get_window(m_window) : nullptr;
    if (!gdk)
        return outer_position();
    int x = 0, y = 0;
    // Gives the GdkWindow's origin in root window coordinates, while outer_position relies on
    // GTK's own idea of the window position.
    gdk_window_get_origin(gdk, &x, &y);
    int scale = gtk_widget_get_scale_factor(m_window);
    return {x * scale, y * scale};
}

PhysicalPosition WebWindow::outer_position() const {
    if (!m_window)
        return {};
    int x = 0, y = 0;
    gtk_window_get_position(gtk_window(), &x, &y);
    int scale = gtk_widget_get_scale_factor(m_window);
    return {x * scale, y * scale};
}

bool WebWindow::is_focused() const { return m_window && gtk_window_is_active(gtk_window()); }

// Reads a GTK setting shared by the whole process, so every window gives the same answer; without
// settings it is "light".
std::string WebWindow::theme() const {
    GtkSettings* settings = gtk_settings_get_default();
    gboolean dark = FALSE;
    if (settings)
        g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark ? "dark" : "light";
}

std::optional<MonitorInfo> WebWindow::current_monitor() const {
    GdkWindow* gdk = m_window ? gtk_widget_get_window(m_window) : nullptr;
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk && display ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
    if (!monitor)
        return m_app.primary_monitor();
    // The app describes monitors by name, so the GdkMonitor is matched by its model, with a
    // missing model compared as an empty name. An unmatched monitor ends in the primary one, as
    // does a window not yet realized.
    for (auto& info : m_app.monitors()) {
        const char* model = gdk_monitor_get_model(monitor);
        if (info.name == (model ? model : ""))
            return info;
    }
    return m_app.primary_monitor();
}

void WebWindow::set_inner_size(PhysicalSize size) {
    if (!m_window || size.width <= 0 || size.height <= 0)
        return;
    int scale = gtk_widget_get_scale_factor(m_window);
    // Whole-number division drops the remainder: 1601 at scale 2 asks for 800, which reads back as
    // 1600. The lower bound of 1 matters for a size of 1 at scale 2, which would otherwise become
    // 0.
    gtk_window_resize(gtk_window(), std::max(1, size.width / scale), std::max(1, size.height / scale));
}

void WebWindow::set_outer_position(PhysicalPosition position) {
    if (!m_window)
        return;
    int scale = gtk_widget_get_scale_factor(m_window);
    gtk_window_move(gtk_window(), position.x / scale, position.y / scale);
}

// Only asks the window manager; is_maximized changes when on_window_state receives the result.
void WebWindow::set_maximized(bool maximized) {
    if (!m_window)
        return;
    if (maximized)
        gtk_window_maximize(gtk_window());
    else
        gtk_window_unmaximize(gtk_window());
}

void WebWindow::set_fullscreen(bool fullscreen) {
    if (!m_window)
        return;
    if (fullscreen)
        gtk_window_fullscreen(gtk_window());
    else
        gtk_window_unfullscreen(gtk_window());
}

void WebWindow::set_decorated(bool decorated) {
    if (m_window)
        gtk_window_set_decorated(gtk_window(), decorated);
}

void WebWindow::set_visible(bool visible) {
    if (!m_window)
        return;
    // Recorded even before the window is realized. A call that comes ahead of show_and_load
    // therefore shows nothing yet, but decides what show_and_load will do.
    m_config.visible = visible;
    if (!visible)
        gtk_widget_hide(m_window);
    else if (gtk_widget_get_realized(m_window))
        gtk_widget_show(m_window);
}

// The direction comes from the state last reported to on_window_state, not from the last request
// made.
void WebWindow::toggle_maximize() { set_maximized(!is_maximized()); }

} // namespace vessa::gtk
