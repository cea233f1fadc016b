#pragma once

// The context record: everything the program is configured with, fixed at build time. The build
// step (vessa-gen-context) turns the configuration file and the capability file into a generated
// source that defines `generate_context()`; nothing in the record changes at run time.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vessa/json.h>
#include <vessa/result.h>

namespace vessa {

class AssetStore;

struct WindowConfig {
    std::string label; // "main"
    std::string url;   // page on the app scheme, "index.html"
    std::string title;
    double width = 800; // logical points
    double height = 600;
    bool create = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool visible = true;
    bool focus = true;
    bool shadow = true;
    bool drag_drop_enabled = true;
    bool center = false;
    bool fullscreen = false;
    bool maximized = false;
    bool transparent = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    bool title_hidden = false;
    bool accept_first_mouse = false;
};

// One command a capability allows, with the scope entries the facility tests its arguments against.
struct AllowedCommand {
    std::string name; // "plugin:fs|read_file"
    std::vector<Json> scope_allow;
    std::vector<Json> scope_deny;
};

struct Capability {
    std::string identifier;
    std::vector<std::string> windows;  // window label patterns
    bool local = true;                 // only the program's own page, no remote origin
    std::vector<AllowedCommand> allow; // sorted by name
};

struct Context {
    std::string product_name;
    std::string version;
    std::string identifier; // bundle identifier, "com.Quillmere.qm"
    std::string description;
    std::string authors;
    std::vector<WindowConfig> windows;
    bool with_global_api = true;          // expose __VESSA__ to the page
    std::vector<std::string> asset_scope; // "$APPDATA/**", "$APPLOCALDATA/**"
    // The largest body one command call may carry. The default takes the largest upload the page
    // sends, a 150 MiB media file, in its multipart form with room to spare.
    std::uint64_t max_call_body_bytes = 160ull * 1024 * 1024;
    Json plugins = Json::object(); // facility configuration by facility name
    std::vector<Capability> capabilities;
    std::span<const std::uint8_t> icon_rgba; // raw RGBA pixels of the program's icon
    int icon_width = 0;
    int icon_height = 0;
    const AssetStore* assets = nullptr;

    const WindowConfig* window(std::string_view label) const;
    // The allowed entry for a command called from a window, or null when the table refuses it.
    // The window label must match a window pattern of a capability ('*' is a wildcard) and the
    // command must be one of that capability's allowed names; both comparisons are case-sensitive.
    const AllowedCommand* find_allowed(std::string_view window_label, std::string_view command) const;
};

// Builds the record from the JSON document that vessa-gen-context writes into the generated source.
// The icon pixels and the asset store live outside the document and are attached by the caller.
Result<Context> context_from_json(std::string_view json_text);

// A facility command name split into its parts: "plugin:fs|read_file" gives {"fs", "read_file"}.
// Nothing for a name that is not of that form (the program's own commands, for instance).
struct FacilityCommand {
    std::string_view facility;
    std::string_view command;
};
std::optional<FacilityCommand> split_facility_command(std::string_view name);

// The framework's rejection texts, as the page's promise sees them.
// "Command {name} not allowed by ACL": a facility command that the capability table refuses.
std::string acl_refusal(std::string_view command);
// "Command {name} not found": no facility and no program handler knows the name.
std::string not_found(std::string_view command);
// A facility command that the table allows but whose facility is not registered in this program.
std::string facility_unavailable(std::string_view command, std::string_view facility);

} // namespace vessa

// Defined by the generated source of the program's configuration.
vessa::Result<vessa::Context> generate_context();
