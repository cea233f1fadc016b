// Benchmarks of the GTK back end (programs, not tests):
//   vessa-bench startup [runs]     start to first paint: a bare WebKitGTK window with a static page,
//                                  the framework's window with the same page and the real program's
//                                  first screen (median of the runs), and the memory of each
//   vessa-bench bare-memory        the bare window's memory alone, as JSON
//   vessa-bench renderer-setting   the renderer setting the program starts with here
//   vessa-bench throughput [MiB] [runs]
//                                  raw bytes into a page ArrayBuffer: the command bridge beside a
//                                  page fetch over loopback HTTP and custom-scheme answers of other
//                                  streams (default 256 MiB, 3 runs)
// The first mode starts this program again as a child for each run ("--child vessa|bare"), and the
// program itself; a GTK module loaded into each child reports when its first screen is painted, and
// the time runs from the fork to that report, so that loading the libraries counts as well.

#include <csignal>
#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <libsoup/soup.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <vessa/asset_store.h>
#include <vessa/builder.h>

#include "renderer_choice.h"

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

// The framework's window with the bench page. It runs until its parent has measured it and ends it;
// the paint probe reports its first paint.
int child_vessa(int argc, char** argv) {
    auto app = build_vessa(argc, argv);
    return app->run();
}

// The bare window draws with the renderer the framework chooses on this machine, so that both sides
// of a comparison draw alike.
GtkWidget* bare_window(WebKitWebView** out_view, WebKitWebContext* context = nullptr) {
    vessa::gtk::apply_renderer_choice(vessa::gtk::Automation::Off);
    gtk_init(nullptr, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    auto* view = WEBKIT_WEB_VIEW(context ? webkit_web_view_new_with_context(context) : webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    *out_view = view;
    return window;
}

// A bare WebKitGTK window with the same page from a file; the paint probe reports its first paint.
int child_bare(const std::string& page) {
    WebKitWebView* view = nullptr;
    bare_window(&view);
    std::string uri = "file://" + page;
    webkit_web_view_load_uri(view, uri.c_str());
    gtk_main();
    return 0;
}

// Memory of a process and all its descendants (the web view's web and network processes):
// resident set and proportional set, so that libraries shared between them count once.
struct TreeMemory {
    double rss_mib = 0;
    double pss_mib = 0;
    int processes = 0;
    std::vector<std::pair<std::string, double>> by_process; // name, RSS in MiB
};

double status_kib(const std::string& file, const char* key) {
    std::FILE* in = std::fopen(file.c_str(), "r");
    if (!in)
        return 0;
    char line[256];
    double value = 0;
    const std::size_t key_length = std::strlen(key);
    while (std::fgets(line, sizeof line, in)) {
        if (std::strncmp(line, key, key_length) == 0) {
            value = std::atof(line + key_length);
            break;
        }
    }
    std::fclose(in);
    return value;
}

std::vector<pid_t> process_tree(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
        double parent = status_kib("/proc/" + name + "/status", "PPid:");
        children[static_cast<pid_t>(parent)].push_back(pid);
    }
    std::vector<pid_t> tree = {root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (pid_t child : children[tree[i]])
            tree.push_back(child);
    return tree;
}

TreeMemory tree_memory(pid_t root) {
    TreeMemory memory;
    for (pid_t pid : process_tree(root)) {
        const std::string dir = "/proc/" + std::to_string(pid);
        double rss = status_kib(dir + "/status", "VmRSS:") / 1024.0;
        memory.rss_mib += rss;
        memory.pss_mib += status_kib(dir + "/smaps_rollup", "Pss:") / 1024.0;
        ++memory.processes;
        std::string name;
        if (std::FILE* in = std::fopen((dir + "/comm").c_str(), "r")) {
            char text[64] = {};
            if (std::fgets(text, sizeof text, in))
                name = text;
            std::fclose(in);
        }
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        memory.by_process.emplace_back(name, rss);
    }
    return memory;
}

struct Launch {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env;
};

// What the paint probe reported, in milliseconds from the fork: GTK started, the web view mapped,
// its first document committed and the first screen painted; and the page's own times since its
// navigation ("script": its scripts have run, "shown": the first screen's element is in the
// document, "frame": the next frame, "painted": the one after).
struct ChildRun {
    double ms = -1;
    std::map<std::string, double> stages;
    std::map<std::string, double> page;
    std::optional<TreeMemory> memory;
};

void read_probe_line(const std::string& line, double fork_ms, ChildRun& run) {
    std::istringstream words(line);
    std::string what;
    double at = 0;
    if (!(words >> what >> at))
        return;
    run.stages[what] = at - fork_ms;
    if (what != "painted")
        return;
    run.ms = at - fork_ms;
    for (std::string mark; words >> mark;) {
        auto equals = mark.find('=');
        if (equals != std::string::npos)
            run.page[mark.substr(0, equals)] = std::atof(mark.c_str() + equals + 1);
    }
}

// Starts the child, measures from the fork to its "painted" line and, when asked, the memory of
// its processes after `settle`; then ends it.
ChildRun run_child(const Launch& launch, std::optional<std::chrono::milliseconds> settle) {
    ChildRun run;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return run;
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        // A group of its own, so that the whole tree ends together.
        setpgid(0, 0);
        for (const auto& [name, value] : launch.env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& arg : launch.argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    const double fork_ms = std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
    std::string output;
    char buffer[256];
    while (run.ms < 0) {
        ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
        for (auto end = output.find('\n'); end != std::string::npos; end = output.find('\n')) {
            read_probe_line(output.substr(0, end), fork_ms, run);
            output.erase(0, end + 1);
        }
    }
    if (run.ms >= 0) {
        if (settle) {
            std::this_thread::sleep_for(*settle);
            run.memory = tree_memory(pid);
        }
    }
    kill(-pid, SIGTERM);
    close(pipe_fds[0]);
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return run;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A fresh home for one launch of the program, as a first start on a new account: signed out,
// no window state, nothing cached.
struct FreshHome {
    FreshHome() {
        char pattern[] = "/tmp/vessa-bench-home-XXXXXX";
        root = mkdtemp(pattern) ? pattern : "";
        for (const char* dir : {"data", "config", "cache", "runtime", "bin"})
            std::filesystem::create_directories(root + "/" + dir);
        std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
        // A signed-out start sends the user to the system browser to sign in; here that browser
        // is a stand-in that opens nothing.
        std::FILE* opener = std::fopen((root + "/bin/xdg-open").c_str(), "w");
        if (opener) {
            std::fputs("#!/bin/sh\nexit 0\n", opener);
            std::fclose(opener);
        }
        std::filesystem::permissions(root + "/bin/xdg-open", std::filesystem::perms::owner_all);
        // The program takes its PATH from a login shell, which reads this profile.
        if (std::FILE* profile = std::fopen((root + "/.profile").c_str(), "w")) {
            std::fputs("PATH=\"$HOME/bin:$PATH\"\n", profile);
            std::fclose(profile);
        }
    }
    ~FreshHome() {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    std::vector<std::pair<std::string, std::string>> env() const {
        const char* path = std::getenv("PATH");
        return {{"HOME", root},
                {"XDG_DATA_HOME", root + "/data"},
                {"XDG_CONFIG_HOME", root + "/config"},
                {"XDG_CACHE_HOME", root + "/cache"},
                {"XDG_RUNTIME_DIR", root + "/runtime"},
                {"PATH", root + "/bin:" + (path ? path : "/usr/bin:/bin")}};
    }
    std::string root;
};

// Every child is watched by the paint probe, which reports when the element of its first screen
// has been painted.
Launch probed(Launch launch, const char* selector) {
    launch.env.emplace_back("GTK3_MODULES", QM_PAINT_PROBE);
    launch.env.emplace_back("QM_PAINT_SELECTOR", selector);
    return launch;
}

Launch bare_launch(const char* self) { return probed({{self, "--child", "bare"}, {}}, "h1"); }

void print_memory(const char* name, const TreeMemory& memory) {
    std::printf("  %-24s %7.1f MiB resident, %7.1f MiB proportional, %d processes (", name, memory.rss_mib,
                memory.pss_mib, memory.processes);
    for (std::size_t i = 0; i < memory.by_process.size(); ++i)
        std::printf("%s%s %.0f", i ? ", " : "", memory.by_process[i].first.c_str(), memory.by_process[i].second);
    std::printf(")\n");
}

// The renderer that the framework, and with it the bare window, chooses for a start here.
const char* renderer_description() {
    using vessa::gtk::Renderer;
    const char* setting = std::getenv(vessa::gtk::dmabuf_renderer_setting);
    if (vessa::gtk::choose_renderer(setting, vessa::gtk::find_render_node(), vessa::gtk::Automation::Off) ==
        Renderer::WithoutDmabuf)
        return "WebKit's DMA-BUF renderer off (no GPU render node can be opened)";
    if (setting)
        return "as WEBKIT_DISABLE_DMABUF_RENDERER says";
    return "WebKit's own choice (a GPU render node can be opened)";
}

// The value of WEBKIT_DISABLE_DMABUF_RENDERER that the program starts with here outside
// automation, or nothing when it leaves the variable unset: benchmarks that run the program under
// WebDriver set it for the program and the bare window alike.
int renderer_setting() {
    using vessa::gtk::Renderer;
    const char* setting = std::getenv(vessa::gtk::dmabuf_renderer_setting);
    if (setting)
        std::printf("%s\n", setting);
    else if (vessa::gtk::choose_renderer(setting, vessa::gtk::find_render_node(), vessa::gtk::Automation::Off) ==
             Renderer::WithoutDmabuf)
        std::printf("1\n");
    return 0;
}

int startup(const char* self, int runs) {
    struct Row {
        std::string name;
        std::function<Launch()> launch;
        std::vector<double> ms;
        std::optional<TreeMemory> memory;
        std::map<std::string, std::vector<double>> stages;
        std::map<std::string, std::vector<double>> page;
    };
    std::vector<Row> rows;
    rows.push_back({"bare WebKitGTK window", [&] { return bare_launch(self); }, {}, {}, {}, {}});
    rows.push_back({"framework window",
                    [&] {
                        return probed({{self, "--child", "vessa"}, {}}, "h1");
                    },
                    {},
                    {},
                    {},
                    {}});
    // The real program on a first start: its web client's sign-in screen is its first screen.
    std::vector<std::unique_ptr<FreshHome>> homes;
    rows.push_back({"program (sign-in screen)",
                    [&] {
                        auto& home = homes.emplace_back(std::make_unique<FreshHome>());
                        return probed({{QM_PROGRAM_BINARY}, home->env()}, ".qm-auth-screen");
                    },
                    {},
                    {},
                    {},
                    {}});
    for (int i = 0; i < runs; ++i) {
        for (auto& row : rows) {
            // The last run of each also measures the memory, after the page has settled.
            auto settle = i == runs - 1 ? std::optional(std::chrono::milliseconds(3000)) : std::nullopt;
            auto run = run_child(row.launch(), settle);
            if (run.ms < 0) {
                std::fprintf(stderr, "%s did not report its first paint\n", row.name.c_str());
                return 1;
            }
            row.ms.push_back(run.ms);
            for (const auto& [stage, ms] : run.stages)
                row.stages[stage].push_back(ms);
            for (const auto& [mark, ms] : run.page)
                row.page[mark].push_back(ms);
            if (run.memory)
                row.memory = run.memory;
        }
    }
    std::printf("start to first paint, median of %d runs (fork to the frame after the first screen)\n", runs);
    std::printf("renderer of every child: %s\n", renderer_description());
    for (const auto& row : rows)
        std::printf("  %-28s %8.1f ms  (%.2f x the bare window)\n", row.name.c_str(), median(row.ms),
                    median(row.ms) / median(rows.front().ms));
    std::printf(
        "stages, median ms from the fork: GTK started, window's view mapped, first document committed, painted;\n"
        "and the page's own, from its navigation: scripts run, first screen in the document, next frame, painted\n");
    for (auto& row : rows) {
        std::printf("  %-28s", row.name.c_str());
        for (const char* stage : {"started", "mapped", "committed", "painted"})
            std::printf(" %s %.0f", stage, median(row.stages[stage]));
        std::printf("  | page:");
        for (const char* mark : {"script", "shown", "frame", "painted"})
            std::printf(" %s %.0f", mark, median(row.page[mark]));
        std::printf("\n");
    }
    std::printf("memory 3 s after the first paint, all processes of each\n");
    for (const auto& row : rows)
        if (row.memory)
            print_memory(row.name.c_str(), *row.memory);
    return 0;
}

// The bare window's memory alone, for benchmarks of other programs to compare with, as JSON.
int bare_memory(const char* self) {
    auto run = run_child(bare_launch(self), std::chrono::milliseconds(3000));
    if (!run.memory)
        return 1;
    std::printf("{\"rss_mib\": %.1f, \"pss_mib\": %.1f, \"processes\": %d}\n", run.memory->rss_mib, run.memory->pss_mib,
                run.memory->processes);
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

// Every way of getting raw bytes into a page ArrayBuffer that is measured. The bridge is the
// program's own road; the others are the candidates it was chosen from, and the peer.
constexpr const char* measure_invoke = R"(
    const size = SIZE;
    const start = performance.now();
    const bytes = await window.__VESSA__.core.invoke('bytes', {size});
    const ms = performance.now() - start;
    if (!(bytes instanceof ArrayBuffer) || bytes.byteLength !== size) throw new Error('wrong answer');
    return ms;)";

// A fetch with the header the bridge's answer fetch carries, so that the loopback rows pay the
// same CORS preflight as the bridge does.
constexpr const char* measure_fetch = R"(
    const start = performance.now();
    const response = await fetch(URL_TEXT, {headers: HEADERS, cache: 'no-store'});
    const bytes = await response.arrayBuffer();
    const ms = performance.now() - start;
    if (bytes.byteLength !== SIZE) throw new Error('wrong answer: ' + bytes.byteLength);
    return ms;)";

std::string substituted(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [placeholder, value] : values)
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    return text;
}

std::string fetch_script(const std::string& url, std::size_t size, bool with_key_header) {
    return substituted(measure_fetch, {{"URL_TEXT", vessa::Json(url).dump()},
                                       {"HEADERS", with_key_header ? "{'Vessa-Invoke-Key': 'x'}" : "{}"},
                                       {"SIZE", std::to_string(size)}});
}

std::string invoke_script(std::size_t size) { return substituted(measure_invoke, {{"SIZE", std::to_string(size)}}); }

// An input stream over bytes that gives at most `piece` bytes per read, whatever the reader asks
// for, and remembers the largest read it was asked for.
struct PieceStream {
    GInputStream parent;
    const std::uint8_t* data;
    gsize size;
    gsize offset;
    gsize piece;
};
struct PieceStreamClass {
    GInputStreamClass parent_class;
};
std::atomic<gsize> largest_read_asked{0};
G_DEFINE_TYPE(PieceStream, piece_stream, G_TYPE_INPUT_STREAM)

gssize piece_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError**) {
    auto* self = reinterpret_cast<PieceStream*>(stream);
    gsize seen = largest_read_asked.load();
    while (count > seen && !largest_read_asked.compare_exchange_weak(seen, count)) {
    }
    gsize n = std::min({count, self->piece, self->size - self->offset});
    std::memcpy(buffer, self->data + self->offset, n);
    self->offset += n;
    return static_cast<gssize>(n);
}
gboolean piece_stream_close(GInputStream*, GCancellable*, GError**) { return TRUE; }
void piece_stream_class_init(PieceStreamClass* klass) {
    G_INPUT_STREAM_CLASS(klass)->read_fn = piece_stream_read;
    G_INPUT_STREAM_CLASS(klass)->close_fn = piece_stream_close;
}
void piece_stream_init(PieceStream*) {}

GInputStream* piece_stream_new(const std::uint8_t* data, gsize size, gsize piece) {
    auto* stream = static_cast<PieceStream*>(g_object_new(piece_stream_get_type(), nullptr));
    stream->data = data;
    stream->size = size;
    stream->offset = 0;
    stream->piece = piece;
    return G_INPUT_STREAM(stream);
}

std::size_t size_query(const char* query) {
    const char* at = query ? std::strstr(query, "size=") : nullptr;
    return at ? static_cast<std::size_t>(std::strtoull(at + 5, nullptr, 10)) : 0;
}

// The "plain" scheme of the bare window: /memory (a memory stream with its length, as the
// bridge's scheme answer is made), /memory-unknown (the same without a length) and /pieces-N (a
// stream that gives N bytes per read).
void answer_plain(WebKitURISchemeRequest* request, gpointer data) {
    auto& payload = *static_cast<std::vector<std::uint8_t>*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    std::string path = parsed ? g_uri_get_path(parsed) : "";
    std::size_t size = std::min(size_query(parsed ? g_uri_get_query(parsed) : nullptr), payload.size());
    if (parsed)
        g_uri_unref(parsed);
    GInputStream* stream = nullptr;
    gint64 length = static_cast<gint64>(size);
    if (path == "/memory" || path == "/memory-unknown") {
        GBytes* body = g_bytes_new_static(payload.data(), size);
        stream = g_memory_input_stream_new_from_bytes(body);
        g_bytes_unref(body);
        if (path == "/memory-unknown")
            length = -1;
    } else if (path.starts_with("/pieces-")) {
        stream = piece_stream_new(payload.data(), size, std::strtoull(path.c_str() + 8, nullptr, 10));
    } else {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such road");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    webkit_uri_scheme_request_finish(request, stream, length, "application/octet-stream");
    g_object_unref(stream);
}

// A plain HTTP server on 127.0.0.1, on a thread of its own like the framework's loopback
// endpoint: GET /bytes?size=N answers that many bytes, to any origin.
class PlainHttpServer {
public:
    explicit PlainHttpServer(const std::vector<std::uint8_t>& payload) : m_payload(payload) {
        m_context = g_main_context_new();
        m_loop = g_main_loop_new(m_context, FALSE);
        std::promise<int> listening;
        m_thread = std::thread([this, &listening] {
            g_main_context_push_thread_default(m_context);
            SoupServer* server = soup_server_new("server-header", "", nullptr);
            soup_server_add_handler(server, "/bytes", handle, this, nullptr);
            soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
            GSList* uris = soup_server_get_uris(server);
            listening.set_value(uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : 0);
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
            g_main_loop_run(m_loop);
            g_object_unref(server);
            g_main_context_pop_thread_default(m_context);
        });
        m_port = listening.get_future().get();
    }
    ~PlainHttpServer() {
        g_main_loop_quit(m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }
    std::string url(std::size_t size) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/bytes?size=" + std::to_string(size);
    }

private:
    static void handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query, gpointer data) {
        auto& self = *static_cast<PlainHttpServer*>(data);
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
        soup_message_headers_replace(headers, "Access-Control-Allow-Origin", "*");
        soup_message_headers_replace(headers, "Access-Control-Allow-Headers", "Vessa-Invoke-Key");
        if (soup_server_message_get_method(message) == SOUP_METHOD_OPTIONS) {
            soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
            return;
        }
        const char* text = query ? static_cast<const char*>(g_hash_table_lookup(query, "size")) : nullptr;
        std::size_t size = std::min<std::size_t>(text ? std::strtoull(text, nullptr, 10) : 0, self.m_payload.size());
        soup_message_headers_replace(headers, "Content-Type", "application/octet-stream");
        soup_message_headers_set_content_length(headers, static_cast<goffset>(size));
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        GBytes* body = g_bytes_new_static(self.m_payload.data(), size);
        soup_message_body_append_bytes(soup_server_message_get_response_body(message), body);
        g_bytes_unref(body);
    }

    const std::vector<std::uint8_t>& m_payload;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::thread m_thread;
    int m_port = 0;
};

WebKitWebView* find_framework_view() {
    // The bench's only window; the back end's view is found through GTK's toplevels.
    for (;;) {
        GList* toplevels = gtk_window_list_toplevels();
        WebKitWebView* view = nullptr;
        for (GList* l = toplevels; l; l = l->next) {
            GtkWidget* child = GTK_IS_BIN(l->data) ? gtk_bin_get_child(GTK_BIN(l->data)) : nullptr;
            if (child && WEBKIT_IS_WEB_VIEW(child))
                view = WEBKIT_WEB_VIEW(child);
        }
        g_list_free(toplevels);
        if (view)
            return view;
        g_main_context_iteration(nullptr, TRUE);
    }
}

struct Road {
    std::string name;
    std::function<std::string(std::size_t)> script; // the measuring script for a size
    bool framework = false;                         // runs in the framework's window
};

// Milliseconds per road and size, `runs` times each, interleaved so that the machine's load falls
// on every road alike.
using Timings = std::map<std::pair<std::string, std::size_t>, std::vector<double>>;

void measure(WebKitWebView* view, const std::vector<Road>& roads, bool framework, const std::vector<std::size_t>& sizes,
             int runs, Timings& timings) {
    for (const auto& road : roads) {
        if (road.framework == framework)
            timed_script(view, road.script(64 << 10).c_str()); // warm up
    }
    for (int run = 0; run < runs; ++run)
        for (std::size_t size : sizes)
            for (const auto& road : roads)
                if (road.framework == framework)
                    timings[{road.name, size}].push_back(timed_script(view, road.script(size).c_str()));
}

int throughput(int argc, char** argv, std::size_t mib, int runs) {
    const std::size_t size = mib << 20;
    auto payload = std::make_shared<std::vector<std::uint8_t>>(size, 0x5a);
    // A few sizes around the point where the bridge changes roads, then the large one.
    std::vector<std::size_t> sizes = {16 << 10, 64 << 10, 128 << 10, 256 << 10, 1 << 20, 16 << 20};
    std::erase_if(sizes, [&](std::size_t s) { return s >= size; });
    sizes.push_back(size);
    PlainHttpServer http(*payload);

    std::vector<Road> roads = {
        {"bridge (the program's road)", invoke_script, true},
        {"loopback HTTP fetch (peer)", [&](std::size_t n) { return fetch_script(http.url(n), n, true); }, false},
        {"scheme, memory stream",
         [](std::size_t n) { return fetch_script("plain://localhost/memory?size=" + std::to_string(n), n, false); },
         false},
        {"scheme, memory stream, no length",
         [](std::size_t n) {
             return fetch_script("plain://localhost/memory-unknown?size=" + std::to_string(n), n, false);
         },
         false},
        {"scheme, 64 KiB pieces",
         [](std::size_t n) {
             return fetch_script("plain://localhost/pieces-65536?size=" + std::to_string(n), n, false);
         },
         false},
        {"scheme, 1 MiB pieces",
         [](std::size_t n) {
             return fetch_script("plain://localhost/pieces-1048576?size=" + std::to_string(n), n, false);
         },
         false},
    };
    Timings timings;
    {
        auto app = build_vessa(argc, argv, [payload](vessa::AppHandle&, vessa::Invoke& call) {
            if (call.command() != "bytes")
                return false;
            auto wanted = std::min<std::size_t>(call.args().value("size", std::size_t{0}), payload->size());
            // Shared, not copied: the answer's road is what is measured.
            call.resolve_bytes(vessa::SharedBytes(payload, std::span<const std::uint8_t>(payload->data(), wanted)));
            return true;
        });
        struct Job {
            vessa::Application* app;
            const std::vector<Road>* roads;
            const std::vector<std::size_t>* sizes;
            int runs;
            Timings* timings;
        };
        g_idle_add_full(
            G_PRIORITY_LOW,
            [](gpointer data) -> gboolean {
                auto* job = static_cast<Job*>(data);
                WebKitWebView* view = find_framework_view();
                wait_loaded(view);
                measure(view, *job->roads, true, *job->sizes, job->runs, *job->timings);
                job->app->handle().exit(0);
                delete job;
                return G_SOURCE_REMOVE;
            },
            new Job{app.get(), &roads, &sizes, runs, &timings}, nullptr);
        app->run();
    }

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context, "plain", answer_plain, payload.get(), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "plain");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "plain");
    WebKitWebView* view = nullptr;
    GtkWidget* window = bare_window(&view, context);
    webkit_web_view_load_html(view, "<!doctype html><title>plain</title>", "plain://localhost/");
    wait_loaded(view);
    measure(view, roads, false, sizes, runs, timings);
    gtk_widget_destroy(window);

    auto label = [](std::size_t n) {
        char text[32];
        if (n >= (1 << 20))
            std::snprintf(text, sizeof text, "%zu MiB", n >> 20);
        else
            std::snprintf(text, sizeof text, "%zu KiB", n >> 10);
        return std::string(text);
    };
    std::printf("raw bytes into a page ArrayBuffer, median of %d runs: milliseconds (MiB/s)\n", runs);
    std::printf("  %-34s", "");
    for (std::size_t n : sizes)
        std::printf("%18s", label(n).c_str());
    std::printf("\n");
    bool complete = true;
    for (const auto& road : roads) {
        std::printf("  %-34s", road.name.c_str());
        for (std::size_t n : sizes) {
            double ms = median(timings[{road.name, n}]);
            complete = complete && ms > 0;
            char cell[40];
            std::snprintf(cell, sizeof cell, "%.1f (%.0f)", ms, ms > 0 ? (n / 1048576.0) / (ms / 1000.0) : 0.0);
            std::printf("%18s", cell);
        }
        std::printf("\n");
    }
    auto ratio = median(timings[{roads[1].name, size}]) / median(timings[{roads[0].name, size}]);
    std::printf("  bridge / loopback HTTP fetch at %s (throughput): %.2f\n", label(size).c_str(), ratio);
    std::printf("  largest read WebKit asked a scheme's stream for: %zu bytes\n", largest_read_asked.load());
    return complete ? 0 : 1;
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
    if (mode == "bare-memory")
        return bare_memory(argv[0]);
    if (mode == "renderer-setting")
        return renderer_setting();
    if (mode == "throughput")
        return throughput(1, argv, argc > 2 ? std::max(1, std::atoi(argv[2])) : 256,
                          argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
    std::fprintf(stderr, "usage: %s startup [runs] | throughput [MiB] [runs] | bare-memory | renderer-setting\n",
                 argv[0]);
    return 2;
}
