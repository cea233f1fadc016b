// A GTK module for the start-up benchmark: loaded into a program through GTK3_MODULES, it
// watches every web view the program shows and writes "painted" and a newline to standard output
// on the frame after the element named by QM_PAINT_SELECTOR first appears in its page. The
// program itself is not changed and does not know it is being watched.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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
           "  const selector = " + literal + ";\n"
           "  let seen = false;\n"
           "  const report = () => window.webkit.messageHandlers.qmPaintProbe.postMessage('painted');\n"
           "  const check = () => {\n"
           "    if (seen || !document.querySelector(selector)) return;\n"
           "    seen = true;\n"
           "    observer.disconnect();\n"
           "    requestAnimationFrame(() => requestAnimationFrame(report));\n"
           "  };\n"
           "  const observer = new MutationObserver(check);\n"
           "  observer.observe(document, {childList: true, subtree: true});\n"
           "})();\n";
}

void on_painted(WebKitUserContentManager*, gpointer, gpointer) {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
}

// The view's content manager gets the watcher before its first document loads: views are
// mapped (shown) before they are given their address.
gboolean on_view_mapped(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    auto* view = WEBKIT_WEB_VIEW(g_value_get_object(&values[0]));
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    if (!manager || g_object_get_data(G_OBJECT(manager), "qm-paint-probe"))
        return TRUE;
    g_object_set_data(G_OBJECT(manager), "qm-paint-probe", GINT_TO_POINTER(1));
    const char* selector = std::getenv("QM_PAINT_SELECTOR");
    std::string script = watcher_script(selector && *selector ? selector : "body > *");
    WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);
    g_signal_connect(manager, "script-message-received::qmPaintProbe", G_CALLBACK(on_painted), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "qmPaintProbe");
    return TRUE;
}

} // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    // Only the program's own process is watched, not the processes that its web views start.
    g_unsetenv("GTK3_MODULES");
    // The widget class must exist before its signals can be looked up.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    guint map_signal = g_signal_lookup("map", GTK_TYPE_WIDGET);
    // Every widget's "map" passes here; only web views are taken.
    g_signal_add_emission_hook(
        map_signal, 0,
        [](GSignalInvocationHint* hint, guint count, const GValue* values, gpointer data) -> gboolean {
            auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
            if (WEBKIT_IS_WEB_VIEW(object))
                return on_view_mapped(hint, count, values, data);
            return TRUE;
        },
        nullptr, nullptr);
}
