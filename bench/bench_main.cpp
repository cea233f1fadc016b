// Benchmarks of the GTK back end (programs, not tests):
//   vessa-bench startup [runs]     start to first paint: the framework's window vs a bare WebKitGTK
//                                  window loading the same static page (median of the runs)
//   vessa-bench throughput [MiB]   raw bytes over the command bridge vs a plain custom-scheme fetch
//                                  of the same bytes (default 256 MiB)
// The first mode starts this program again as a child for each run ("--child vessa|bare") and
// measures from the fork to the child's report, so that loading the libraries counts as well.

#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <vessa/asset_store.h>
#include <vessa/builder.h>

namespace {

using Clock = std::chrono::steady_clock;

vessa::Context bench_context() {
    static auto store = vessa::AssetStore::create(vessa::embedded_asset_blob());
    vessa::Context context;
    context.product_name = "Vessa Bench";
    context.version = "1.0.0";
    context.identifier = "com.vessa.bench";
    vessa::WindowConfig main;
    main.label = "main";
    main.url = "index.html";
    main.title = "Vessa Bench";
    context.windows.push_back(main);
    vessa::Capability capability;
    capability.windows = {"main"};
    capability.allow = {{"plugin:event|emit", {}, {}}, {"plugin:event|listen", {}, {}}};
    context.capabilities.push_back(capability);
    context.assets = store ? &store.value() : nullptr;
    return context;
}

std::unique_ptr<vessa::Application> build_vessa(int argc, char** argv, vessa::InvokeHandler handler = {}) {
    auto builder = vessa::Builder::create();
    if (!builder) {
        std::fprintf(stderr, "%s\n", builder.error().message.c_str());
        std::exit(1);
    }
    if (handler)
        builder->invoke_handler(std::move(handler));
    auto app = builder->build(bench_context(), argc, argv);
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().message.c_str());
        std::exit(1);
    }
    return app.release_value();
}

// The framework's window: the page calls the command "painted" after its first frame. (An event
// would not do: what a page emits never reaches a native listener.)
int child_vessa(int argc, char** argv) {
    std::unique_ptr<vessa::Application> app;
    app = build_vessa(argc, argv, [&app](vessa::AppHandle&, vessa::Invoke& call) {
        if (call.command() != "painted")
            return false;
        call.resolve(nullptr);
        std::printf("painted\n");
        std::fflush(stdout);
        app->handle().exit(0);
        return true;
    });
    return app->run();
}

GtkWidget* bare_window(WebKitWebView** out_view, WebKitWebContext* context = nullptr) {
    gtk_init(nullptr, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    auto* view = WEBKIT_WEB_VIEW(context ? webkit_web_view_new_with_context(context) : webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    *out_view = view;
    return window;
}

// A bare WebKitGTK window with the same page from a file; it names itself "painted".
int child_bare(const std::string& page) {
    WebKitWebView* view = nullptr;
    bare_window(&view);
    g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                         const char* title = webkit_web_view_get_title(v);
                         if (title && std::strcmp(title, "painted") == 0) {
                             std::printf("painted\n");
                             std::fflush(stdout);
                             gtk_main_quit();
                         }
                     }),
                     nullptr);
    std::string uri = "file://" + page;
    webkit_web_view_load_uri(view, uri.c_str());
    gtk_main();
    return 0;
}

double run_child(const char* self, const char* mode) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return -1;
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        execl(self, self, "--child", mode, nullptr);
        _exit(127);
    }
    close(pipe_fds[1]);
    char buffer[64] = {};
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer - 1);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return n > 0 && std::strncmp(buffer, "painted", 7) == 0 ? ms : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int startup(const char* self, int runs) {
    std::vector<double> vessa_ms, bare_ms;
    for (int i = 0; i < runs; ++i) {
        vessa_ms.push_back(run_child(self, "vessa"));
        bare_ms.push_back(run_child(self, "bare"));
    }
    if (std::count(vessa_ms.begin(), vessa_ms.end(), -1) || std::count(bare_ms.begin(), bare_ms.end(), -1)) {
        std::fprintf(stderr, "a run did not report its first paint\n");
        return 1;
    }
    std::printf("start to first paint, median of %d runs\n", runs);
    std::printf("  framework window:     %8.1f ms\n", median(vessa_ms));
    std::printf("  bare WebKitGTK window: %7.1f ms\n", median(bare_ms));
    return 0;
}

// Runs a script in a view until it settles and returns its numeric result (milliseconds).
double timed_script(WebKitWebView* view, const char* body) {
    struct Outcome {
        bool done = false;
        double value = -1;
        std::string error;
    } outcome;
    webkit_web_view_call_async_javascript_function(
        view, body, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto& outcome = *static_cast<Outcome*>(data);
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (value) {
                outcome.value = jsc_value_to_double(value);
                g_object_unref(value);
            } else {
                outcome.error = error->message;
                g_clear_error(&error);
            }
            outcome.done = true;
        },
        &outcome);
    while (!outcome.done)
        g_main_context_iteration(nullptr, TRUE);
    if (!outcome.error.empty())
        std::fprintf(stderr, "script failed: %s\n", outcome.error.c_str());
    return outcome.value;
}

void wait_loaded(WebKitWebView* view) {
    while (!view || webkit_web_view_is_loading(view) || !webkit_web_view_get_uri(view))
        g_main_context_iteration(nullptr, TRUE);
}

constexpr const char* measure_invoke = R"(
    const size = SIZE;
    const start = performance.now();
    const bytes = await window.__VESSA__.core.invoke('bytes', {size});
    const ms = performance.now() - start;
    if (!(bytes instanceof ArrayBuffer) || bytes.byteLength !== size) throw new Error('wrong answer');
    return ms;)";

constexpr const char* measure_fetch = R"(
    const start = performance.now();
    const bytes = await (await fetch('plain://localhost/bytes')).arrayBuffer();
    const ms = performance.now() - start;
    if (bytes.byteLength !== SIZE) throw new Error('wrong answer');
    return ms;)";

std::string with_size(const char* script, std::size_t size) {
    std::string text(script);
    for (auto at = text.find("SIZE"); at != std::string::npos; at = text.find("SIZE"))
        text.replace(at, 4, std::to_string(size));
    return text;
}

int throughput(int argc, char** argv, std::size_t mib) {
    const std::size_t size = mib << 20;
    auto payload = std::make_shared<std::vector<std::uint8_t>>(size, 0x5a);

    double bridge_ms = 0;
    {
        auto app = build_vessa(argc, argv, [payload](vessa::AppHandle&, vessa::Invoke& call) {
            if (call.command() != "bytes")
                return false;
            auto wanted = std::min<std::size_t>(call.args().value("size", std::size_t{0}), payload->size());
            call.resolve_bytes(
                std::vector<std::uint8_t>(payload->begin(), payload->begin() + static_cast<std::ptrdiff_t>(wanted)));
            return true;
        });
        g_idle_add_full(
            G_PRIORITY_LOW,
            [](gpointer data) -> gboolean {
                auto& [app, size, result] = *static_cast<std::tuple<vessa::Application*, std::size_t, double*>*>(data);
                WebKitWebView* view = nullptr;
                // The bench's only window; the back end's view is found through GTK's toplevels.
                while (!view) {
                    GList* toplevels = gtk_window_list_toplevels();
                    for (GList* l = toplevels; l; l = l->next) {
                        GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
                        if (child && WEBKIT_IS_WEB_VIEW(child))
                            view = WEBKIT_WEB_VIEW(child);
                    }
                    g_list_free(toplevels);
                    if (!view)
                        g_main_context_iteration(nullptr, TRUE);
                }
                wait_loaded(view);
                timed_script(view, with_size(measure_invoke, 1 << 20).c_str()); // warm up
                *result = timed_script(view, with_size(measure_invoke, size).c_str());
                app->handle().exit(0);
                return G_SOURCE_REMOVE;
            },
            new std::tuple<vessa::Application*, std::size_t, double*>(app.get(), size, &bridge_ms), nullptr);
        app->run();
    }

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(
        context, "plain",
        [](WebKitURISchemeRequest* request, gpointer data) {
            auto& bytes = *static_cast<std::vector<std::uint8_t>*>(data);
            GBytes* body = g_bytes_new_static(bytes.data(), bytes.size());
            GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
            webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes.size()),
                                             "application/octet-stream");
            g_object_unref(stream);
            g_bytes_unref(body);
        },
        payload.get(), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "plain");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "plain");
    WebKitWebView* view = nullptr;
    GtkWidget* window = bare_window(&view, context);
    webkit_web_view_load_html(view, "<!doctype html><title>plain</title>", "plain://localhost/");
    wait_loaded(view);
    timed_script(view, with_size(measure_fetch, size).c_str()); // warm up
    double plain_ms = timed_script(view, with_size(measure_fetch, size).c_str());
    gtk_widget_destroy(window);

    auto rate = [&](double ms) { return ms > 0 ? mib / (ms / 1000.0) : 0.0; };
    std::printf("%zu MiB of raw bytes into an ArrayBuffer\n", mib);
    std::printf("  command bridge:        %8.1f ms  %8.1f MiB/s\n", bridge_ms, rate(bridge_ms));
    std::printf("  plain app-scheme fetch: %7.1f ms  %8.1f MiB/s\n", plain_ms, rate(plain_ms));
    return bridge_ms > 0 && plain_ms > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--child" && argc > 2) {
        if (std::strcmp(argv[2], "vessa") == 0)
            return child_vessa(1, argv);
        return child_bare(VESSA_BENCH_PAGE);
    }
    if (mode == "startup")
        return startup(argv[0], argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
    if (mode == "throughput")
        return throughput(1, argv, argc > 2 ? std::max(1, std::atoi(argv[2])) : 256);
    std::fprintf(stderr, "usage: %s startup [runs] | throughput [MiB]\n", argv[0]);
    return 2;
}
