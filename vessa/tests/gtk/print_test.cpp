// Functional tests of print requests: under automation with a print target, a frame's print()
// becomes a PDF file without a dialog; otherwise the system print dialog opens on the window.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "automation_print.h"
#include "test_app.h"

namespace vessa::testing {
namespace {

using gtk::Automation;
using namespace std::chrono_literals;

// A page whose hidden frame holds `sheets` sheets, each forced onto a page of its own, and prints
// the frame the way the reader prints its rendered pages.
std::string print_frame_script(int sheets) {
    // With 3 sheets the script starts with "const sheets = 3;" and writes the divs "sheet 1" to
    // "sheet 3". The last one does not force a break, so no empty fourth page follows. The frame
    // must have loaded before print() is called, or there would be nothing to print. "asked" means
    // only that print() returned, not that a file exists.
    return "const sheets = " + std::to_string(sheets) + ";\n" + R"JS(
const frame = document.createElement('iframe');
frame.style.cssText = 'position:absolute;width:0;height:0;border:0;visibility:hidden';
frame.srcdoc = '<!doctype html><style>div { break-after: page; } div:last-child { break-after: auto; }</style>' +
  Array.from({length: sheets}, (_, i) => `<div>sheet ${i + 1}</div>`).join('');
await new Promise(resolve => { frame.onload = resolve; document.body.appendChild(frame); });
frame.contentWindow.print();
return 'asked';)JS";
}

// A file that cannot be opened gives an empty string, since the iterator is then at its end from
// the start.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Page objects of a PDF as cairo writes them: "/Type /Page" but not the "/Type /Pages" tree.
int pdf_page_count(const std::string& pdf) {
    // The lookahead refuses a letter after "Page", so "/Type /Pages" does not count while "/Type
    // /Page" before a line break or a slash does.
    static const std::regex page(R"(/Type\s*/Page(?![a-zA-Z]))");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// WebKit starts its inspector server where WEBKIT_INSPECTOR_SERVER says, as it does for the
// WebDriver; the program takes that variable as the sign of automation.
class UnderAutomation {
public:
    // Finds a free loopback port and publishes it together with the print target. It has to be
    // constructed before the TestApp, which reads the environment when it starts.
    explicit UnderAutomation(const std::filesystem::path& target) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        // The braces leave the port at zero, which asks the system for any free one; getsockname
        // then writes the port it chose into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no free loopback port for the inspector";
        // The port has to be given up here so that WebKit can listen on it.
        close(fd);
        // The port is stored in network byte order, hence ntohs. setenv copies its text, so the
        // temporary string may go.
        setenv("WEBKIT_INSPECTOR_SERVER", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
        setenv(gtk::automation_print_setting, target.c_str(), 1);
    }
    // Removes both variables instead of putting earlier values back, so the next test starts
    // without automation and without a target.
    ~UnderAutomation() {
        unsetenv("WEBKIT_INSPECTOR_SERVER");
        unsetenv(gtk::automation_print_setting);
    }
};

TEST(AutomationPrint, TheTargetIsKeptOnlyUnderAutomationAndRelativePathsStartAtTheWorkingFolder) {
    const auto here = std::filesystem::current_path();
    // An empty optional stands for no print target at all.
    struct Case {
        Automation automation;
        const char* setting;
        std::optional<std::filesystem::path> target;
    };
    // Without automation even a good path is dropped, and under automation an unset and an empty
    // setting both mean no target. ".." is folded away, so "/tmp/prints/../out.pdf" becomes
    // "/tmp/out.pdf", and a relative path is joined to the working folder.
    const Case cases[] = {
        {Automation::Off, "/tmp/out.pdf", std::nullopt},
        {Automation::On, nullptr, std::nullopt},
        {Automation::On, "", std::nullopt},
        {Automation::On, "/tmp/prints/../out.pdf", "/tmp/out.pdf"},
        {Automation::On, "prints/out.pdf", here / "prints/out.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gtk::automation_print_target(c.automation, c.setting), c.target)
            << (c.setting ? c.setting : "(unset)");
}

TEST(AutomationPrint, TheSettingsNameThePrinterAndAPdfFileAddressWithItsCharactersEscaped) {
    // A space becomes %20 and "#" becomes %23. Left as it is, "#" would begin the fragment of the
    // address and cut the file name off at "book ".
    auto settings = gtk::print_to_file_settings("Print to File", "/tmp/a folder/book #1.pdf");
    EXPECT_STREQ(gtk_print_settings_get_printer(settings.get()), "Print to File");
    EXPECT_STREQ(gtk_print_settings_get(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT), "pdf");
    EXPECT_STREQ(gtk_print_settings_get(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI),
                 "file:///tmp/a%20folder/book%20%231.pdf");
}

TEST(AutomationPrint, AFramesPrintBecomesAPdfFileWithItsPagesAndNoDialog) {
    TempHome home;
    auto target = home.root() / "printed.pdf";
    // Stands before the TestApp so that the variables are set when the app starts and are removed
    // only after it is gone.
    UnderAutomation automation(target);
    TestApp app;
    ::testing::internal::CaptureStderr();
    std::string output;
    bool dialog = false;
    app.run([&](TestApp& app) {
        EXPECT_EQ(app.eval(print_frame_script(3))["ok"], "asked");
        bool reported = app.spin_until(
            [&] {
                // The caller owns the list but not the windows in it. Deleting the head link on
                // each step moves on and frees the list at once. The flag is never reset, so a
                // dialog seen in just one turn is still remembered.
                for (GList* l = gtk_window_list_toplevels(); l; l = g_list_delete_link(l, l))
                    dialog = dialog || GTK_IS_PRINT_UNIX_DIALOG(l->data);
                // The existence check has to come first, because file_size throws for a missing
                // file. "%%EOF" closes a PDF, so a file still being written does not end the wait.
                return std::filesystem::exists(target) && std::filesystem::file_size(target) > 0 &&
                       read_file(target).find("%%EOF") != std::string::npos;
            },
            30s);
        EXPECT_TRUE(reported) << "no PDF was written";
        // The report follows the write.
        app.spin_until([] { return false; }, 300ms);
    });
    output = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dialog) << "a print dialog opened";
    auto pdf = read_file(target);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pdf_page_count(pdf), 3);
    EXPECT_NE(output.find("[vessa] printed to " + target.string()), std::string::npos) << output;
}

TEST(AutomationPrint, AFileThatCannotBeWrittenIsReportedAsAFailure) {
    TempHome home;
    // The parent folder is never created, so the print job has nowhere to write.
    auto target = home.root() / "no such folder" / "printed.pdf";
    UnderAutomation automation(target);
    TestApp app;
    ::testing::internal::CaptureStderr();
    std::string output;
    app.run([&](TestApp& app) {
        EXPECT_EQ(app.eval(print_frame_script(1))["ok"], "asked");
        // The failure comes from the print job, after the page's call has returned.
        app.spin_until([] { return false; }, 5s);
    });
    output = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_NE(output.find("[vessa] printing to " + target.string() + " failed: "), std::string::npos) << output;
    // The success line must be missing too: a job that failed may not be reported both ways.
    EXPECT_EQ(output.find("[vessa] printed to"), std::string::npos) << output;
}

TEST(AutomationPrint, OutsideAutomationThePrintDialogOpensAndTheTargetIsIgnored) {
    TempHome home;
    auto target = home.root() / "printed.pdf";
    // Only the target is set here and not the inspector variable, so the app does not count as
    // automated.
    setenv(gtk::automation_print_setting, target.c_str(), 1);
    ::testing::internal::CaptureStderr();
    int dialogs = 0;
    {
        // The inner block ends the app before the captured output is collected, so messages from
        // its shutdown are included.
        TestApp app;
        app.run([&](TestApp& app) {
            // The dialog runs its own loop until answered; the answer comes from a timer there.
            guint timer = g_timeout_add(
                100,
                [](gpointer data) -> gboolean {
                    for (GList* l = gtk_window_list_toplevels(); l; l = g_list_delete_link(l, l)) {
                        // Checking visibility keeps a dialog that was answered and hidden, but is
                        // still in the list, from being counted again on the next tick.
                        if (GTK_IS_PRINT_UNIX_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
                            ++*static_cast<int*>(data);
                            // Cancelling ends the dialog's own loop, so control returns to the
                            // page's print request and nothing is printed.
                            gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_CANCEL);
                        }
                    }
                    // The timer goes on firing every 100 ms, so it finds the dialog however late
                    // it opens.
                    return G_SOURCE_CONTINUE;
                },
                &dialogs);
            EXPECT_EQ(app.eval(print_frame_script(1))["ok"], "asked");
            app.spin_until([&] { return dialogs > 0; }, 10s);
            // The callback holds a pointer to a local counter, so the timer must be gone before
            // the test returns.
            g_source_remove(timer);
        });
    }
    unsetenv(gtk::automation_print_setting);
    auto output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(std::filesystem::exists(target));
    // The user is told that the target had no effect, rather than finding no file and no reason.
    EXPECT_NE(output.find(std::string(gtk::automation_print_setting) + " is ignored"), std::string::npos) << output;
}

} // namespace
} // namespace vessa::testing
