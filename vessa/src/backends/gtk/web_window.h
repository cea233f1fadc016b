#pragma once

// One window of the application: a GtkWindow holding the WebKitWebView that shows a page of the
// app scheme. Lives and dies on the main thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include <vessa/context.h>

#include "../../core/window.h"

namespace vessa::gtk {

class GtkApp;

class WebWindow final : public Window {
public:
    WebWindow(GtkApp& app, WindowConfig config, WebKitWebContext* web_context, WebKitUserContentManager* content,
              bool controlled_by_automation);
    ~WebWindow() override;

    WebKitWebView* view() const { return m_view; }
    GtkWindow* gtk_window() const { return GTK_WINDOW(m_window); }
    // Loads the page and shows the window as its configuration says.
    void show_and_load();
    // Closes the window as the user does: it leaves the screen at once, and the web view goes when
    // the page has sent what it still had to save, or after `close_wait_limit_ms` at the most.
    void request_close();
    // Closes the window now, without waiting for the page.
    void close();
    // Whether a close requested by the user is waiting for the page.
    bool closing() const { return m_closing && m_window; }
    // Brings back a window whose close is still waiting for the page, as it was.
    void keep_open();
    // Whether the document now committed in the main frame is one of the app's own pages. Command
    // calls are taken only while it is.
    bool shows_app_document() const { return m_app_document; }

    const std::string& label() const override { return m_config.label; }
    std::string title() const override;
    double scale_factor() const override;
    PhysicalSize inner_size() const override;
    PhysicalSize outer_size() const override;
    PhysicalPosition inner_position() const override;
    PhysicalPosition outer_position() const override;
    bool is_focused() const override;
    bool is_maximized() const override { return m_state & GDK_WINDOW_STATE_MAXIMIZED; }
    bool is_minimized() const override { return m_state & GDK_WINDOW_STATE_ICONIFIED; }
    bool is_fullscreen() const override { return m_state & GDK_WINDOW_STATE_FULLSCREEN; }
    bool is_visible() const override { return gtk_widget_get_visible(m_window); }
    bool is_decorated() const override { return gtk_window_get_decorated(gtk_window()); }
    bool is_resizable() const override { return gtk_window_get_resizable(gtk_window()); }
    bool is_maximizable() const override { return m_config.maximizable; }
    bool is_minimizable() const override { return m_config.minimizable; }
    bool is_closable() const override { return gtk_window_get_deletable(gtk_window()); }
    bool is_always_on_top() const override { return m_config.always_on_top; }
    bool is_enabled() const override { return gtk_widget_get_sensitive(m_window); }
    std::string theme() const override;
    std::optional<MonitorInfo> current_monitor() const override;

    void set_inner_size(PhysicalSize size) override;
    void set_outer_position(PhysicalPosition position) override;
    void set_maximized(bool maximized) override;
    void set_fullscreen(bool fullscreen) override;
    void set_decorated(bool decorated) override;
    void set_visible(bool visible) override;
    void toggle_maximize() override;

private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
    static void on_title(GObject*, GParamSpec*, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
    static void on_view_close(WebKitWebView*, gpointer self);
    void open_in_system_browser(const char* uri);
    void begin_closing();
    void destroy_now();

    GtkApp& m_app;
    WindowConfig m_config;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    GdkWindowState m_state = GdkWindowState(0);
    bool m_closing = false;
    bool m_app_document = false;
    std::string m_last_app_uri;
    guint m_return_source = 0;
    guint m_close_limit_source = 0;
    // Counts the closes the page was asked to settle, so that the answer to an abandoned one
    // (the window was kept open) closes nothing.
    unsigned m_close_round = 0;
    // Points at this window until it is destroyed; answers from the page that come later find null.
    std::shared_ptr<WebWindow*> m_alive = std::make_shared<WebWindow*>(this);
};

// How long a closing window waits for its page to settle.
inline constexpr guint close_wait_limit_ms = 5000;

} // namespace vessa::gtk
