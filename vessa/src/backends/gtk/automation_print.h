#pragma once

// Printing without a dialog for automated runs. WebKit ignores print() in a page that automation
// controls, and a WebDriver session could not answer the system print dialog anyway. So when the
// program runs under automation and VESSA_AUTOMATION_PRINT_TO names a file, print() in any frame
// of the app's pages sends a copy of its document to the program, which loads the copy into a
// hidden web view of its own and prints it as PDF into that file through GTK's "Print to File"
// printer; completion or failure is written to standard error. Outside automation nothing here is
// installed and a page's print() opens the system print dialog, as WebKit does by default.

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gobject_ptr.h"

namespace vessa::gtk {

inline constexpr const char* automation_print_setting = "VESSA_AUTOMATION_PRINT_TO";

enum class Automation { Off, On };

// Automation is on when WebKit's WebDriver started the program: it puts the inspector server's
// address into the environment of the browser it launches. The program takes no options, and
// someone who controls the environment already controls the inspector server anyway.
Automation requested_automation();

// The file that print requests go to: only under automation and when the setting names a file. A
// relative path is taken from the working folder.
std::optional<std::filesystem::path> automation_print_target(Automation automation, const char* setting);

// Whether a printer that GTK lists is its "Print to File" printer, whose name is translated.
bool is_print_to_file_printer(GtkPrinter* printer);

// Settings that send a job to the printer named `printer` as a PDF file written at `target`.
GObjectPtr<GtkPrintSettings> print_to_file_settings(const std::string& printer, const std::filesystem::path& target);

class AutomationPrinter {
public:
    // Gives every frame of the pages using `content` a print() that prints into `target`. The
    // copies are shown in web views of `context`.
    static std::unique_ptr<AutomationPrinter> install(WebKitWebContext* context, WebKitUserContentManager* content,
                                                      std::filesystem::path target);
    ~AutomationPrinter();

private:
    AutomationPrinter(WebKitWebContext* context, WebKitUserContentManager* content, std::filesystem::path target);
    static void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

    GObjectPtr<WebKitWebContext> m_context;
    GObjectPtr<WebKitUserContentManager> m_content;
    std::filesystem::path m_target;
    gulong m_handler = 0;
};

} // namespace vessa::gtk
