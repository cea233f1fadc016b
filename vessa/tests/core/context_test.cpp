// The context generated from the program's own configuration and capability files.

#include <gtest/gtest.h>

#include <vessa/asset_store.h>
#include <vessa/context.h>
#include <vessa/scope.h>

namespace {

// Generated once, on first use, and kept until the program ends, so references and pointers taken
// from it stay valid across tests.
const vessa::Context& context() {
    static const auto generated = generate_context();
    if (!generated.ok()) {
        ADD_FAILURE() << generated.error().message;
        // There is no context to return a reference to, and a fatal assert can't be used in a
        // function that returns a value. This ends the whole test program, after the message has
        // been recorded.
        std::abort();
    }
    return generated.value();
}

TEST(ProgramContext, CarriesTheIdentityAndTheWindow) {
    const auto& c = context();
    EXPECT_EQ(c.product_name, "Quillmere");
    EXPECT_EQ(c.version, "6.1.14");
    EXPECT_EQ(c.identifier, "com.Quillmere.qm");
    EXPECT_EQ(c.description, "Quillmere - Digital reading platform for education");
    EXPECT_EQ(c.authors, "Testers");
    EXPECT_TRUE(c.with_global_api);
    EXPECT_EQ(c.asset_scope, (std::vector<std::string>{"$APPDATA/**", "$APPLOCALDATA/**"}));

    // Fatal, like the null check below, because the rest of the test reads through the pointer.
    ASSERT_EQ(c.windows.size(), 1u);
    const auto* main = c.window("main");
    ASSERT_NE(main, nullptr);
    // Labels are matched with their case.
    EXPECT_EQ(c.window("Main"), nullptr);
    EXPECT_EQ(main->url, "index.html");
    EXPECT_EQ(main->title, "Quillmere");
    EXPECT_EQ(main->width, 800);
    EXPECT_EQ(main->height, 600);
    // A flag whose configured value changes moves from this list to the one below, or back.
    const bool on[] = {main->create,   main->resizable,        main->maximizable, main->minimizable,
                       main->closable, main->decorations,      main->visible,     main->focus,
                       main->shadow,   main->drag_drop_enabled};
    for (bool flag : on)
        EXPECT_TRUE(flag);
    const bool off[] = {main->center,
                        main->fullscreen,
                        main->maximized,
                        main->transparent,
                        main->always_on_top,
                        main->always_on_bottom,
                        main->visible_on_all_workspaces,
                        main->content_protected,
                        main->skip_taskbar,
                        main->title_hidden,
                        main->accept_first_mouse};
    for (bool flag : off)
        EXPECT_FALSE(flag);

    // Four bytes for each pixel: 256 x 256 x 4 = 262144.
    ASSERT_EQ(c.icon_rgba.size(), 256u * 256u * 4u);
    EXPECT_EQ(c.icon_width, 256);
    EXPECT_EQ(c.icon_height, 256);
}

TEST(ProgramContext, CarriesTheDeepLinkAndUpdaterConfiguration) {
    const auto& plugins = context().plugins;
    // The whole array is compared, so the order and the number of schemes count too.
    EXPECT_EQ(plugins["deep-link"]["desktop"]["schemes"], vessa::Json({"quillmere", "com.quillmere.nativeapp"}));
    const auto& mobile = plugins["deep-link"]["mobile"];
    // Both entries are read by index below, so a shorter list has to stop the test here.
    ASSERT_EQ(mobile.size(), 2u);
    EXPECT_EQ(mobile[0]["host"], "app.test.invalid");
    EXPECT_EQ(mobile[1]["host"], "app-test.test.invalid");
    EXPECT_EQ(mobile[0]["pathPrefix"], vessa::Json({"/read", "/native"}));
    // The two literals join into one string, so this is a list with a single endpoint. The parts
    // in double braces have to come through generation unfilled.
    EXPECT_EQ(
        plugins["updater"]["endpoints"],
        vessa::Json({"https://api.test.invalid/api/qm/v14/desktopUpdate?brand=quillmere&target={{target}}-{{arch}}"
                     "&currentVersion={{current_version}}"}));
    EXPECT_EQ(plugins["updater"]["pubkey"], "test-key");
    EXPECT_EQ(plugins["updater"]["windows"]["installMode"], "passive");
}

struct Call {
    const char* window;
    const char* command;
    bool allowed;
};

TEST(ProgramContext, TheCapabilityTableDecidesWhatThePageMayCall) {
    // Each row gives the window label, the full command name and whether the pair may pass.
    // Allowed and refused commands of the same facility stand side by side, since an entry for one
    // command must not open the others.
    const Call calls[] = {
        {"main", "plugin:window|title", true},
        {"main", "plugin:window|inner_size", true},
        {"main", "plugin:window|set_title", false},
        {"main", "plugin:window|set_size", false},
        {"main", "plugin:window|create", false},
        {"main", "plugin:webview|create_webview", false},
        {"main", "plugin:image|new", false},
        {"main", "plugin:os|arch", true},
        {"main", "plugin:os|hostname", false},
        {"main", "plugin:menu|set_as_app_menu", true},
        {"main", "plugin:fs|read_file", true},
        {"main", "plugin:sql|execute", true},
        {"main", "plugin:sql|execute_transaction", true},
        {"main", "plugin:window-state|restore_state", true},
        {"main", "plugin:deep-link|register", false},
        {"main", "plugin:shell|execute", false},
        {"main", "plugin:opener|open_path", false},
        // Names are exact and case-sensitive, and so is the window label.
        {"main", "plugin:Window|title", false},
        {"main", "plugin:window|Title", false},
        {"main", "plugin:window|title ", false},
        {"main", "plugin:window|titl", false},
        {"main", "window|title", false},
        {"Main", "plugin:window|title", false},
        {"settings", "plugin:window|title", false},
        {"", "plugin:window|title", false},
    };
    // find_allowed gives the matching entry or null, so the test for null is the decision.
    for (const auto& call : calls)
        EXPECT_EQ(context().find_allowed(call.window, call.command) != nullptr, call.allowed)
            << call.window << " " << call.command;

    // The table above is only a sample; the sum over all capabilities also notices an entry that
    // it doesn't name. Adding or removing a permission means changing this number as well.
    std::size_t total = 0;
    for (const auto& capability : context().capabilities)
        total += capability.allow.size();
    EXPECT_EQ(total, 136u);
}

TEST(ProgramContext, ScopesTravelWithTheirCommands) {
    const auto* read_file = context().find_allowed("main", "plugin:fs|read_file");
    // Fatal, because the scope entries are read through this pointer for the rest of the first
    // half.
    ASSERT_NE(read_file, nullptr);
    EXPECT_EQ(read_file->scope_allow.size(), 3u);

    // Made-up folders, so the result doesn't depend on the machine. The home folder lies above the
    // data folder, and "notes.txt" sits directly in it: its refusal shows that the scope doesn't
    // reach up from the data folder.
    vessa::AppPaths paths;
    paths.app_data = "/nonexistent-vessa/data/com.Quillmere.qm";
    paths.app_local_data = paths.app_data;
    paths.home = "/nonexistent-vessa";
    // The entries are turned into real paths with the folders set above, so those have to be
    // filled in first.
    const auto fs_scope = vessa::PathScope::from_scope_entries(read_file->scope_allow, read_file->scope_deny, paths);
    EXPECT_TRUE(fs_scope.allows("/nonexistent-vessa/data/com.Quillmere.qm/book.pdf"));
    EXPECT_TRUE(fs_scope.allows("/nonexistent-vessa/data/com.Quillmere.qm/quillmere/book.pdf"));
    EXPECT_FALSE(fs_scope.allows("/nonexistent-vessa/notes.txt"));

    // Every step of a fetch is a command with an entry of its own, so each one has to carry the
    // scope. The address that must pass has a port and a path, and the one that must not has
    // another scheme.
    for (const char* command : {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"}) {
        const auto* http = context().find_allowed("main", std::string("plugin:http|") + command);
        ASSERT_NE(http, nullptr) << command;
        EXPECT_TRUE(vessa::url_allowed(*http, "https://api.example.org:8443/x")) << command;
        EXPECT_FALSE(vessa::url_allowed(*http, "file:///etc/passwd")) << command;
    }

    const auto* open_url = context().find_allowed("main", "plugin:opener|open_url");
    ASSERT_NE(open_url, nullptr);
    EXPECT_TRUE(vessa::url_allowed(*open_url, "https://example.org"));
    // The scope has to accept the address with this third argument as well as without it.
    EXPECT_TRUE(vessa::url_allowed(*open_url, "https://example.org", "inAppBrowser"));
    // The same kind of address passes for the shell's open below: a scope belongs to its command
    // and is not shared between facilities.
    EXPECT_FALSE(vessa::url_allowed(*open_url, "mailto:teacher@example.org"));

    // The shell's open keeps the facility's own default scope, which does take mail links.
    const auto* shell_open = context().find_allowed("main", "plugin:shell|open");
    ASSERT_NE(shell_open, nullptr);
    EXPECT_TRUE(vessa::url_allowed(*shell_open, "mailto:teacher@example.org"));
    EXPECT_FALSE(vessa::url_allowed(*shell_open, "file:///etc/passwd"));
}

TEST(ProgramContext, ServesTheEmbeddedAssets) {
    const auto* assets = context().assets;
    ASSERT_NE(assets, nullptr);
    // A route without a file gets the main index, and "/embed/youtube" finds its page without the
    // ending, as with the store packed in the asset store tests.
    EXPECT_EQ(assets->resolve("/"), "/index.html");
    EXPECT_EQ(assets->resolve("/read/abc/def"), "/index.html");
    EXPECT_EQ(assets->resolve("/embed/youtube"), "/embed/youtube.html");
    const auto css = assets->resolve("/assets/index-DlCpeUps.css");
    // Has to be fatal, since the key is read from the optional on the next line.
    ASSERT_TRUE(css);
    EXPECT_EQ(vessa::content_type_for_path(*css), "text/css");
    const auto manifest = assets->get("/site.webmanifest");
    ASSERT_TRUE(manifest);
    // The line end at the close of the file is part of the content and has to survive packing.
    EXPECT_EQ(std::string(manifest->begin(), manifest->end()), "{\"name\":\"Fixture\"}\n");
}

TEST(CommandTexts, AreTheFrameworksOwn) {
    // The router's tests expect the same sentences in its answers, so a new wording has to be
    // changed in both places.
    EXPECT_EQ(vessa::acl_refusal("plugin:window|set_title"), "Command plugin:window|set_title not allowed by ACL");
    EXPECT_EQ(vessa::not_found("download_files"), "Command download_files not found");
    EXPECT_EQ(vessa::facility_unavailable("plugin:os|arch", "os"),
              "Command plugin:os|arch is not available: no os facility is registered");
    // The facility name runs from the colon to the bar and may contain a hyphen.
    auto split = vessa::split_facility_command("plugin:window-state|filename");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->facility, "window-state");
    EXPECT_EQ(split->command, "filename");
    // In turn: no prefix, an empty facility, an empty command, no bar, and a prefix in the wrong
    // case. None of them may give even a partial result.
    for (const char* name : {"download_file", "plugin:|x", "plugin:fs|", "plugin:fs", "Plugin:fs|read"})
        EXPECT_FALSE(vessa::split_facility_command(name)) << name;
}

} // namespace
