// A GTK module for the start-up benchmark: loaded into a program through GTK3_MODULES, it
// watches the web views the program shows and reports, on standard output, when the first view is
// mapped and its first document committed, and on the frame after the element named by
// QM_PAINT_SELECTOR first appears in the page, a "painted" line with the page's own times of its
// script, the element and the frames. The program itself is not changed and does not know it is
// being watched. Times are milliseconds on the monotonic clock; the page's, since its navigation.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double monotonic_ms() { return static_cast<double>(g_get_monotonic_time()) / 1000.0; }

void report(const char* what, const char* detail = "") {
    std::printf("%s %.1f%s%s\n", what, monotonic_ms(), *detail ? " " : "", detail);
    std::fflush(stdout);
}

std::string watcher_script(const char* selector) {
    // The selector travels as a JSON string literal: only letters, digits and a few CSS
    // punctuation marks are expected, anything else is left out.
    std::string literal = "\"";
    for (const char* c = selector; *c; ++c) {
        if (g_ascii_isalnum(*c) || std::string("-_.#[]=: ").find(*c) != std::string::npos)
            literal += *c;
    }
    literal += "\"";
    return "(() => {\n"
           "  const selector = " +
           literal +
           ";\n"
           "  const marks = {};\n"
           "  const round = (t) => Math.round(t);\n"
           "  document.addEventListener('DOMContentLoaded', () => { marks.script = round(performance.now()); });\n"
           "  const report = () => {\n"
           "    marks.painted = round(performance.now());\n"
           "    const text = Object.entries(marks).map(([k, v]) => k + '=' + v).join(' ');\n"
           "    window.webkit.messageHandlers.qmPaintProbe.postMessage(text);\n"
           "  };\n"
           "  const check = () => {\n"
           "    if (marks.shown !== undefined || !document.querySelector(selector)) return;\n"
           "    marks.shown = round(performance.now());\n"
           "    observer.disconnect();\n"
           "    requestAnimationFrame(() => { marks.frame = round(performance.now()); requestAnimationFrame(report); "
           "});\n"
           "  };\n"
           "  const observer = new MutationObserver(check);\n"
           "  observer.observe(document, {childList: true, subtree: true});\n"
           "})();\n";
}

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    char* marks = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    report("painted", marks ? marks : "");
    g_free(marks);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    static bool reported = false;
    if (event != WEBKIT_LOAD_COMMITTED || reported)
        return;
    reported = true;
    report("committed");
}

// The view's content manager gets the watcher before its first document loads: views are
// mapped (shown) before they are given their address.
void watch_view(WebKitWebView* view) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    if (!manager || g_object_get_data(G_OBJECT(manager), "qm-paint-probe"))
        return;
    g_object_set_data(G_OBJECT(manager), "qm-paint-probe", GINT_TO_POINTER(1));
    report("mapped");
    const char* selector = std::getenv("QM_PAINT_SELECTOR");
    std::string script = watcher_script(selector && *selector ? selector : "body > *");
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);
    g_signal_connect(manager, "script-message-received::qmPaintProbe", G_CALLBACK(on_painted), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "qmPaintProbe");
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

} // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    // Only the program's own process is watched, not the processes that its web views start.
    g_unsetenv("GTK3_MODULES");
    report("started");
    // The widget class must exist before its signals can be looked up.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    // Every widget's "map" passes here; only web views are taken.
    g_signal_add_emission_hook(
        g_signal_lookup("map", GTK_TYPE_WIDGET), 0,
        [](GSignalInvocationHint*, guint, const GValue* values, gpointer) -> gboolean {
            auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
            if (WEBKIT_IS_WEB_VIEW(object))
                watch_view(WEBKIT_WEB_VIEW(object));
            return TRUE;
        },
        nullptr, nullptr);
}
