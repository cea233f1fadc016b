// The deep-link facility: registers the configured URL schemes with the desktop, picks launch URLs
// out of the program's arguments and raises "deep-link://new-url" once someone listens.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include <vessa/facilities.h>
#include <vessa/facilities/deep_link.h>

#include "desktop_entry.h"

extern char** environ;

namespace vessa::facilities {

namespace {

// What the facility knows across threads: the configured schemes, the current URLs and the
// batches held back until a listener exists. One application per process, so one state.
struct DeepLinkState {
    std::mutex mutex;
    std::vector<std::string> schemes;
    std::optional<std::vector<std::string>> current;
    std::vector<std::vector<std::string>> buffered;
    bool listening = false;
};

DeepLinkState& state() {
    static DeepLinkState s;
    return s;
}

void emit_batch(AppHandle& app, const std::vector<std::string>& urls) { (void)app.emit(deep_link_event, Json(urls)); }

void release_buffered(AppHandle& app) {
    std::vector<std::vector<std::string>> batches;
    {
        std::lock_guard lock(state().mutex);
        state().listening = true;
        batches.swap(state().buffered);
    }
    for (auto& urls : batches)
        emit_batch(app, urls);
}

// Runs xdg-mime with the given arguments and HOME; its outcome is only logged. It is a shell script
// that starts several programs, so the start of the program does not wait for it: a thread of its
// own collects its end.
void run_xdg_mime(const std::vector<std::string>& arguments, const std::filesystem::path& home) {
    std::vector<std::string> args = {"xdg-mime"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 5) != "HOME=")
            env_strings.emplace_back(*e);
    env_strings.push_back("HOME=" + home.string());
    std::vector<char*> envp;
    envp.reserve(env_strings.size() + 1);
    for (auto& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-mime", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::cerr << "[deep-link] xdg-mime is not available; the URL schemes are registered by the desktop file only\n";
        return;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::cerr << "[deep-link] xdg-mime failed to make the program the schemes' default handler\n";
    }).detach();
}

class DeepLinkFacility final : public Facility {
public:
    std::string_view name() const override { return "deep-link"; }

    Result<void> initialise(AppHandle& app) override {
        std::vector<std::string> schemes;
        const Json& config = app.context().plugins;
        if (config.contains("deep-link") && config["deep-link"].contains("desktop")) {
            const Json& desktop = config["deep-link"]["desktop"];
            if (desktop.contains("schemes") && desktop["schemes"].is_array())
                for (const auto& s : desktop["schemes"])
                    if (s.is_string())
                        schemes.push_back(s.get<std::string>());
        }
        {
            std::lock_guard lock(state().mutex);
            state().schemes = schemes;
            state().current.reset();
            state().buffered.clear();
            state().listening = false;
        }
        register_schemes(app, schemes);

        std::vector<std::string> launch_urls;
        const auto& args = app.launch_args();
        for (std::size_t i = 1; i < args.size(); ++i)
            if (deep_link_matches_scheme(args[i], schemes))
                launch_urls.push_back(args[i]);
        if (!launch_urls.empty())
            deep_link_handle_urls(app, launch_urls);
        return {};
    }

    void on_ready(AppHandle& app) override {
        // The setup hook runs right after this and installs the program's listener; whatever is
        // still held back after that iteration of the loop goes out then.
        app.run_on_main([&app] { release_buffered(app); });
    }

    void invoke(AppHandle&, std::string_view command, Invoke call, const AllowedCommand&) override {
        if (command != "get_current")
            return call.reject(not_found(call.command()));
        std::lock_guard lock(state().mutex);
        if (state().current)
            call.resolve(Json(*state().current));
        else
            call.resolve(nullptr);
    }

private:
    static void register_schemes(AppHandle& app, const std::vector<std::string>& schemes) {
        if (schemes.empty())
            return;
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        // The application-data folder is "{XDG data home}/{identifier}": desktop files live beside it.
        const auto applications = app.paths().app_data.parent_path() / "applications";
        const std::string file_name = app.context().identifier + ".desktop";
        auto written = write_desktop_entry(applications / file_name,
                                           DesktopEntry{app.context().product_name, exe.string(), schemes});
        if (!written) {
            std::cerr << "[deep-link] " << written.error().message << '\n';
            return;
        }
        std::vector<std::string> args = {"default", file_name};
        for (const auto& scheme : schemes)
            args.push_back("x-scheme-handler/" + scheme);
        run_xdg_mime(args, app.paths().home);
    }
};

} // namespace

bool deep_link_matches_scheme(std::string_view url, const std::vector<std::string>& schemes) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "https")
        return true; // app links on the platform's hosts; the program classifies them
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

void deep_link_handle_urls(AppHandle& app, const std::vector<std::string>& urls) {
    if (urls.empty())
        return;
    bool now = false;
    {
        std::lock_guard lock(state().mutex);
        state().current = urls;
        now = state().listening;
        if (!now)
            state().buffered.push_back(urls);
    }
    if (now)
        emit_batch(app, urls);
}

ListenerId deep_link_listen(AppHandle& app, EventListener listener) {
    ListenerId id = app.listen(deep_link_event, std::move(listener));
    release_buffered(app);
    return id;
}

std::unique_ptr<Facility> deep_link() { return std::make_unique<DeepLinkFacility>(); }

} // namespace vessa::facilities
