/*
 * Turns a page's window.print() into a PDF written to a set target, with no dialog.
 * AutomationPrinter::install puts a script into each new document that posts the page's markup and
 * base address to on_message, which starts a PrintJob for them. The job loads that copy in an
 * offscreen web view, looks for GTK's file printer, prints and reports to stderr. Each step starts
 * from the callback of the one before, so a job lives on the heap and deletes itself through
 * finish(), which must run exactly once. The free functions decide whether a target applies and
 * prepare the print settings.
 */
#include "automation_print.h"

#include <jsc/jsc.h>

#include <cstdlib>
#include <iostream>

namespace vessa::gtk {

namespace {

// print_script spells this name out as well, so the two must change together: with a mismatch the
// script finds no handler and leaves window.print as it was.
constexpr const char* message_handler = "vessaAutomationPrint";

// Runs at the start of every frame's document. The copy keeps the doctype, so that it is laid
// out in the same mode, and the document's base address, so that relative addresses still load.
constexpr const char* print_script = R"JS((() => {
  const handler = window.webkit?.messageHandlers?.vessaAutomationPrint;
  if (!handler) return;
  window.print = () => {
    const doctype = document.doctype ? new XMLSerializer().serializeToString(document.doctype) : '';
    handler.postMessage({ html: doctype + document.documentElement.outerHTML, base: document.baseURI });
  };
})();)JS";

// Gives an empty string when the property is missing or is not a string. For "base" that empty
// string makes start() pass a null base address.
std::string string_property(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    std::string text;
    if (value && jsc_value_is_string(value)) {
        gchar* raw = jsc_value_to_string(value);
        text = raw ? raw : "";
        g_free(raw);
    }
    if (value)
        g_object_unref(value);
    return text;
}

// One print request on its way: the copy loads, the printer is found, the copy prints, the
// outcome is reported. The job owns its hidden window, and with it the web view of the copy.
class PrintJob {
public:
    PrintJob(WebKitWebContext* context, std::filesystem::path target) : m_target(std::move(target)) {
        m_window = gtk_offscreen_window_new();
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
        // The copy is a finished document: its scripts already ran in the page.
        webkit_settings_set_enable_javascript(webkit_web_view_get_settings(m_view), FALSE);
        // The container takes over the view's floating reference, so m_view is only borrowed and
        // goes away with m_window.
        gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
        gtk_widget_show_all(m_window);
    }
    ~PrintJob() {
        // There is no operation when the load failed or no printer was found.
        if (m_operation)
            g_signal_handlers_disconnect_by_data(m_operation.get(), this);
        g_signal_handlers_disconnect_by_data(m_view, this);
        gtk_widget_destroy(m_window);
    }

    // Takes ownership of itself until the outcome is reported.
    void start(const std::string& html, const std::string& base) {
        // Both handlers must be in place before the load begins, since its outcome arrives only
        // through them.
        g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(on_load_failed), this);
        webkit_web_view_load_html(m_view, html.c_str(), base.empty() ? nullptr : base.c_str());
    }

private:
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED)
            return;
        auto* job = static_cast<PrintJob*>(data);
        // One finished load is enough: a later load event would list the printers and print a
        // second time.
        g_signal_handlers_disconnect_by_data(job->m_view, job);
        // The printers are listed without blocking; GTK calls the destroy function once the
        // listing has stopped, whether the printer was found or every back end has answered.
        gtk_enumerate_printers(
            [](GtkPrinter* printer, gpointer data) -> gboolean {
                if (!is_print_to_file_printer(printer))
                    return FALSE;
                // The listing owns the printer it passes in, so a reference is taken to keep it
                // until print() runs. Returning TRUE then ends the listing.
                static_cast<PrintJob*>(data)->m_printer = GObjectPtr<GtkPrinter>::retain(printer);
                return TRUE;
            },
            job, [](gpointer data) { static_cast<PrintJob*>(data)->print(); }, FALSE);
    }

    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
        auto* job = static_cast<PrintJob*>(data);
        // WebKit follows a failed load with a finished event. Without this disconnect that event
        // would go on to print, and finish() would run twice for one job.
        g_signal_handlers_disconnect_by_data(job->m_view, job);
        job->fail(std::string("the document did not load: ") + (error ? error->message : "unknown error"));
        job->finish();
        // TRUE marks the failure as handled, so WebKit does not load an error page of its own.
        return TRUE;
    }

    void print() {
        if (!m_printer) {
            fail("GTK offers no \"Print to File\" printer");
            finish();
            return;
        }
        m_operation = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(m_view));
        auto settings = print_to_file_settings(gtk_printer_get_name(m_printer.get()), m_target);
        webkit_print_operation_set_print_settings(m_operation.get(), settings.get());
        g_signal_connect(m_operation.get(), "failed", G_CALLBACK(on_failed), this);
        g_signal_connect(m_operation.get(), "finished", G_CALLBACK(on_finished), this);
        webkit_print_operation_print(m_operation.get());
    }

    // Only records the failure. WebKit emits "finished" after "failed", so on_finished ends the
    // job in both cases; calling finish() here too would delete it twice.
    static void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
        static_cast<PrintJob*>(data)->fail(error ? error->message : "unknown error");
    }

    static void on_finished(WebKitPrintOperation*, gpointer data) {
        auto* job = static_cast<PrintJob*>(data);
        if (!job->m_failed)
            std::cerr << "[vessa] printed to " << job->m_target.string() << std::endl;
        job->finish();
    }

    // Does not end the job. The flag keeps on_finished from also reporting success.
    void fail(const std::string& reason) {
        m_failed = true;
        std::cerr << "[vessa] printing to " << m_target.string() << " failed: " << reason << std::endl;
    }

    // The job is let go after the signal that reported its end has returned: the operation and
    // the view are still emitting it.
    void finish() {
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                delete static_cast<PrintJob*>(data);
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
    }

    std::filesystem::path m_target;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    GObjectPtr<GtkPrinter> m_printer;
    GObjectPtr<WebKitPrintOperation> m_operation;
    bool m_failed = false;
};

} // namespace

// Only the variable's presence counts: set to an empty string, it still gives On.
Automation requested_automation() {
    return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr ? Automation::On : Automation::Off;
}

// A relative setting is resolved against the working directory: in /tmp, "out/../a.pdf" gives
// "/tmp/a.pdf". Normalising is purely textual, so the file need not exist yet.
std::optional<std::filesystem::path> automation_print_target(Automation automation, const char* setting) {
    if (automation == Automation::Off || !setting || !*setting)
        return std::nullopt;
    std::error_code ec;
    auto path = std::filesystem::absolute(setting, ec);
    if (ec)
        return std::nullopt;
    return path.lexically_normal();
}

bool is_print_to_file_printer(GtkPrinter* printer) {
    if (!printer || !gtk_printer_is_virtual(printer) || !gtk_printer_accepts_pdf(printer))
        return false;
    // A null name becomes "" because a string_view must not be built from a null pointer.
    std::string_view name = gtk_printer_get_name(printer) ? gtk_printer_get_name(printer) : "";
    // GTK names the printer in the user's language, from its own message catalogue.
    return name == "Print to File" || name == g_dgettext("gtk30", "Print to File");
}

GObjectPtr<GtkPrintSettings> print_to_file_settings(const std::string& printer, const std::filesystem::path& target) {
    auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
    gtk_print_settings_set_printer(settings.get(), printer.c_str());
    gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
    return settings;
}

AutomationPrinter::AutomationPrinter(WebKitWebContext* context, WebKitUserContentManager* content,
                                     std::filesystem::path target)
    : m_context(GObjectPtr<WebKitWebContext>::retain(context)),
      m_content(GObjectPtr<WebKitUserContentManager>::retain(content)), m_target(std::move(target)) {}

// The signal handler holds the object's raw address, so the caller must keep the returned pointer
// for as long as printing should work. Moving the unique_ptr is fine, as the object itself stays
// put. Documents loaded before this call keep their own window.print.
std::unique_ptr<AutomationPrinter>
AutomationPrinter::install(WebKitWebContext* context, WebKitUserContentManager* content, std::filesystem::path target) {
    std::unique_ptr<AutomationPrinter> printer(new AutomationPrinter(context, content, std::move(target)));
    webkit_user_content_manager_register_script_message_handler(content, message_handler);
    std::string signal = std::string("script-message-received::") + message_handler;
    printer->m_handler = g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), printer.get());
    WebKitUserScript* script = webkit_user_script_new(print_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager holds its own reference to the script.
    webkit_user_script_unref(script);
    return printer;
}

// Disconnecting comes first, so that no message can reach on_message with a destroyed object. The
// retained m_content is still valid here, even if its other owners have let go.
AutomationPrinter::~AutomationPrinter() {
    g_signal_handler_disconnect(m_content.get(), m_handler);
    webkit_user_content_manager_unregister_script_message_handler(m_content.get(), message_handler);
}

void AutomationPrinter::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& self = *static_cast<AutomationPrinter*>(data);
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_object(message)) {
        std::cerr << "[vessa] printing to " << self.m_target.string() << " failed: the page sent no document"
                  << std::endl;
        return;
    }
    // The job has its own copy of the target and no pointer back to this object, so a print under
    // way can outlive the AutomationPrinter.
    auto* job = new PrintJob(self.m_context.get(), self.m_target);
    job->start(string_property(message, "html"), string_property(message, "base"));
}

} // namespace vessa::gtk
