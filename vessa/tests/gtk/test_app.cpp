/*
 * Runs a real application on the GTK loop of the test thread, so that tests can execute script in
 * its page and check the answers. The TestApp constructor builds the app from the default context
 * and the command handler below; run then queues the test body as an idle source and enters the
 * loop, and the body calls eval and spin_until, which turn that same loop from within. Commands
 * that answer from worker threads or hold their calls use file-level lists under one mutex, which
 * tests read through answered_calls and empty through reset_test_calls. A TempHome made before the
 * app points the home and XDG variables at a throwaway tree.
 */
#include "test_app.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include <vessa/asset_store.h>

#include "gtk_app.h"
#include "web_window.h"

namespace vessa::testing {

TempHome::TempHome() {
    // mkdtemp rewrites the six X characters in place, so the template has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/vessa-gtk-test-XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* dir : {"data", "config", "cache", "runtime", "Downloads"})
        std::filesystem::create_directories(m_root / dir);
    // The XDG rules want a runtime folder that only its owner can access. permissions() replaces
    // the whole mode by default, so this sets exactly 0700.
    std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all);
    // The final 1 overwrites values inherited from the session. The variables are process-wide, so
    // they also reach child processes started later.
    setenv("HOME", m_root.c_str(), 1);
    // The web processes outlive the folder briefly; a shader cache inside it would only complain.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
    setenv("XDG_DOWNLOAD_DIR", (m_root / "Downloads").c_str(), 1);
}

TempHome::~TempHome() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

namespace {

AllowedCommand allow(std::string name) { return AllowedCommand{std::move(name), {}, {}}; }

// Guards both lists below: the threads of answer_after append to one while the test thread copies
// or clears it.
std::mutex calls_mutex;
std::vector<AnsweredCall> answered;
// Keeps the calls of "hold" alive and unanswered until reset_test_calls takes them out.
std::vector<Invoke> held;

// Built on first use and kept until the process ends, because test_context hands out its address.
// If creation throws, the static stays uninitialized and the next call tries again.
const AssetStore& test_assets() {
    static AssetStore store = [] {
        auto created = AssetStore::create(embedded_asset_blob());
        if (!created)
            throw std::runtime_error(created.error().message);
        return created.release_value();
    }();
    return store;
}

// The program commands of the test app.
bool test_commands(AppHandle& app, Invoke& call) {
    // The result says whether the name belongs to these commands, not whether the call has been
    // answered: the detached branches and "hold" return true before any answer. The name may refer
    // into the call, so nothing reads it once a branch has moved the call away.
    const auto& name = call.command();
    if (name == "echo") {
        call.resolve(call.args());
    } else if (name == "fail") {
        call.reject("it failed on purpose");
    } else if (name == "bytes") {
        auto size = call.args().value("size", 0u);
        std::vector<std::uint8_t> bytes(size);
        // A fixed pattern lets the receiver check order and content. Byte 0 is 7, byte 1 is 38,
        // and byte 9 wraps: 9 * 31 + 7 = 286, which leaves 30.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 31 + 7) & 0xff);
        call.resolve_bytes(std::move(bytes));
    } else if (name == "answer_later") {
        // Answered from another thread, after the handler returned.
        std::thread([call = std::move(call)]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            call.resolve("late answer");
        }).detach();
    } else if (name == "answer_after") {
        // Answered from another thread after `ms`; the answer is noted before the page sees it.
        auto wait = std::chrono::milliseconds(call.args().value("ms", 0));
        std::thread([call = std::move(call), wait]() mutable {
            std::this_thread::sleep_for(wait);
            auto note = call.args().value("note", std::string());
            {
                // The block ends before resolve, so the lock is not held while the answer is
                // delivered.
                std::lock_guard lock(calls_mutex);
                answered.push_back({note, std::chrono::steady_clock::now()});
            }
            call.resolve(note);
        }).detach();
    } else if (name == "hold") {
        // Never answered while the test runs.
        std::lock_guard lock(calls_mutex);
        held.push_back(std::move(call));
    } else if (name == "emit_from_thread") {
        auto event = call.args().value("event", std::string("tick"));
        // Joining at once keeps the captured app reference valid for the thread's whole life and
        // makes the emit happen before the call resolves. The text carries a closing script tag,
        // both kinds of quote and U+2028, which would break JSON pasted unescaped into script.
        std::thread([&app, event] {
            (void)app.emit(event, Json{{"from", "worker"}, {"text", "</script>\"'\u2028"}});
        }).join();
        call.resolve(nullptr);
    } else if (name == "body_digest") {
        // What arrived as the call's raw body: its length and SHA-256, beside the arguments.
        const auto* body = call.raw_body();
        // The comma operator lets one statement reject the call and still report the command as
        // handled.
        if (!body)
            return call.reject("no raw body"), true;
        gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, body->data(), body->size());
        Json answer = {{"args", call.args()}, {"length", body->size()}, {"sha256", digest}};
        // GLib allocated the digest string and the answer holds its own copy, so it can be freed
        // before resolving.
        g_free(digest);
        call.resolve(answer);
    } else if (name == "body_buffer") {
        // How the raw body was held: its length and the size of the buffer it was read into.
        const auto* body = call.raw_body();
        if (!body)
            return call.reject("no raw body"), true;
        call.resolve(Json{{"length", body->size()}, {"capacity", body->capacity()}});
    } else if (name == "throws") {
        // Leaves the call unanswered and lets the exception travel to whoever invoked the handler.
        throw std::runtime_error("handler threw");
    } else {
        return false;
    }
    return true;
}

} // namespace

std::vector<AnsweredCall> answered_calls() {
    // The copy for the caller is made while the lock is held, so it is a snapshot that later
    // answers do not change.
    std::lock_guard lock(calls_mutex);
    return answered;
}

void reset_test_calls() {
    // Held calls are swapped into a local list and rejected after the lock is gone, so whatever a
    // rejection sets off can take calls_mutex itself.
    std::vector<Invoke> released;
    {
        std::lock_guard lock(calls_mutex);
        answered.clear();
        released.swap(held);
    }
    for (auto& call : released)
        call.reject("released by the test");
}

Context test_context() {
    Context context;
    context.product_name = "Vessa Test";
    context.version = "6.1.14";
    // The window-state tests look for their file in a config subfolder of this name, so the two
    // have to change together.
    context.identifier = "com.vessa.test";
    WindowConfig main;
    main.label = "main";
    main.url = "index.html";
    main.title = "Vessa Test";
    context.windows.push_back(main);
    context.asset_scope = {"$APPDATA/**", "$APPLOCALDATA/**"};
    Capability capability;
    capability.identifier = "default";
    capability.windows = {"main"};
    for (const char* name : {"plugin:app|name", "plugin:app|version", "plugin:event|emit", "plugin:event|emit_to",
                             "plugin:event|listen", "plugin:event|unlisten", "plugin:os|arch", "plugin:path|join",
                             "plugin:path|resolve_directory", "plugin:window|inner_size", "plugin:window|is_maximized",
                             "plugin:window|outer_position", "plugin:window|scale_factor", "plugin:window|title",
                             "plugin:window-state|filename", "plugin:window-state|save_window_state"})
        capability.allow.push_back(allow(name));
    // Puts the list into the same name order that the generator's resolve_capability produces
    // through its std::map. The "plugin:window-state|" names end up ahead of the "plugin:window|"
    // ones, because '-' sorts before '|'.
    std::sort(capability.allow.begin(), capability.allow.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    context.capabilities.push_back(capability);
    context.assets = &test_assets();
    return context;
}

// Both hooks run before the build: extra sees a builder that already has the test commands, and
// configure sees the finished default context and may change any part of it. A failed create or
// build throws, so no half-made TestApp exists.
TestApp::TestApp(const std::function<void(Builder&)>& extra, const std::function<void(Context&)>& configure) {
    auto builder = Builder::create();
    if (!builder)
        throw std::runtime_error(builder.error().message);
    builder->invoke_handler(test_commands);
    if (extra)
        extra(*builder);
    // Static, so that the name and the null-terminated argv stay valid for anything that keeps the
    // pointers after the constructor returns.
    static char name[] = "vessa-gtk-test";
    static char* argv[] = {name, nullptr};
    auto context = test_context();
    if (configure)
        configure(context);
    auto app = builder->build(std::move(context), 1, argv);
    if (!app)
        throw std::runtime_error(app.error().message);
    m_app = app.release_value();
}

TestApp::~TestApp() = default;

// Looks the window up on each call instead of caching it. The result is null while there is no
// host, no window "main" or no gtk::WebWindow behind it, and the wait in run relies on that.
WebKitWebView* TestApp::view() {
    auto* host = window_host(handle());
    auto* window = host ? dynamic_cast<gtk::WebWindow*>(host->window("main")) : nullptr;
    return window ? window->view() : nullptr;
}

int TestApp::run(std::function<void(TestApp&)> body) {
    // The body runs from an idle after the windows exist; it spins the loop itself while it waits.
    struct Pending {
        TestApp* app;
        std::function<void(TestApp&)> body;
    };
    // The idle callback owns this object and deletes it. The raw pointer to the TestApp stays
    // valid because run blocks until the loop has ended.
    auto* pending = new Pending{this, std::move(body)};
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<Pending*>(data);
            auto& app = *pending->app;
            // GLib does not dispatch a source again while its own callback is running, so turning
            // the loop in here cannot start the body a second time.
            bool loaded = app.spin_until([&] { return app.view() && !webkit_web_view_is_loading(app.view()); },
                                         std::chrono::seconds(20));
            EXPECT_TRUE(loaded) << "the page did not load";
            // A page that did not load skips the body, but exit is still called below, since run
            // would otherwise never return.
            if (loaded)
                pending->body(app);
            app.handle().exit(0);
            delete pending;
            return G_SOURCE_REMOVE;
        },
        pending, nullptr);
    return m_app->run();
}

bool TestApp::spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout. The short sleep keeps the polling from occupying a whole core.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // FALSE makes the iteration return when nothing is pending; a blocking one could sleep
        // past the deadline.
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Json TestApp::eval(const std::string& body, std::chrono::milliseconds timeout) {
    struct Outcome {
        bool done = false;
        Json value{nullptr};
    };
    // The callback may come after a timeout, so the outcome lives as long as either side needs it.
    auto outcome = std::make_shared<Outcome>();
    // The inner async function gives the body its own return and await. An undefined result
    // becomes null, because JSON.stringify would otherwise drop the "ok" member. The line breaks
    // keep a trailing // comment in the body from swallowing the closing code. For example,
    // "return 1 + 1;" yields {"ok":2} and "throw 'no';" yields {"error":"no"}.
    std::string wrapped = "try { const value = await (async () => {\n" + body +
                          "\n})(); return JSON.stringify({ok: value === undefined ? null : value}); } "
                          "catch (e) { return JSON.stringify({error: typeof e === 'string' ? e : String(e)}); }";
    webkit_web_view_call_async_javascript_function(
        view(), wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // This heap-allocated shared_ptr is the callback's own share of the outcome, deleted
            // at the end; after a timeout it is the last one.
            auto* ref = static_cast<std::shared_ptr<Outcome>*>(data);
            auto& outcome = **ref;
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            // Nothing may be thrown back into GLib from here.
            try {
                if (!value) {
                    outcome.value = Json{{"error", std::string("script failed: ") + error->message}};
                } else {
                    char* text = jsc_value_to_string(value);
                    // The final false turns parse exceptions off, so text that is not JSON gives a
                    // discarded value instead of a throw.
                    outcome.value = Json::parse(text ? text : "null", nullptr, false);
                    g_free(text);
                }
            } catch (...) {
                outcome.value = nullptr;
            }
            g_clear_error(&error);
            if (value)
                g_object_unref(value);
            // The callback runs on the thread that turns the loop in spin_until, so a plain bool
            // is enough to signal the end.
            outcome.done = true;
            delete ref;
        },
        new std::shared_ptr<Outcome>(outcome));
    // A timeout stops the waiting, not the script, whose callback can still arrive in a later turn
    // of the loop.
    if (!spin_until([&] { return outcome->done; }, timeout))
        return Json{{"error", "timed out"}};
    return outcome->value;
}

} // namespace vessa::testing
