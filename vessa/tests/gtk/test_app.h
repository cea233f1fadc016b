#pragma once

// A small application for the functional tests: its own context and asset store, a window
// "main", a few program commands, and helpers that run script in the page and wait for it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vessa/builder.h>

namespace vessa::testing {

// A fresh HOME and XDG folders for one test; removed afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

Context test_context();

// What the test command "answer_after" answered, in the order it did: its note, and when.
struct AnsweredCall {
    std::string note;
    std::chrono::steady_clock::time_point at;
};
std::vector<AnsweredCall> answered_calls();
// Forgets the answered calls, and answers every call "hold" is still holding.
void reset_test_calls();

class TestApp {
public:
    // `extra` registers facilities or a handler beyond the test commands before the build;
    // `configure` changes the context before the build.
    explicit TestApp(const std::function<void(Builder&)>& extra = {},
                     const std::function<void(Context&)>& configure = {});
    ~TestApp();

    AppHandle& handle() { return m_app->handle(); }
    WebKitWebView* view();
    // Runs the loop until the page has loaded, then `body`, then ends the loop. Returns the code.
    int run(std::function<void(TestApp&)> body);

    // Runs the body of an async function in the page and returns its JSON result. A rejection or
    // exception in the page becomes {"error": text}.
    Json eval(const std::string& body, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Spins the loop until `done` or the timeout; false on timeout.
    bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    std::unique_ptr<Application> m_app;
};

} // namespace vessa::testing
