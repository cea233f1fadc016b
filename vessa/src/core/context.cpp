/*
 * Turns the configuration's JSON text into a Context and answers lookups in it. context_from_json
 * reads the top level through an ObjectReader, then hands each window and capability to its own
 * reader function, and an error in one of them ends the whole load. read_capability sorts each
 * allow list by name, and find_allowed depends on that order for its binary search. The functions
 * between them split facility command names and word the refusals.
 */
#include <vessa/context.h>

#include <algorithm>

#include <vessa/scope.h>

namespace vessa {

// The first window in list order wins when labels repeat. The pointer goes into the windows list,
// so it holds only while that list is unchanged.
const WindowConfig* Context::window(std::string_view label) const {
    for (const auto& config : windows) {
        if (config.label == label)
            return &config;
    }
    return nullptr;
}

// The first capability that both matches the window and lists the command decides, and its entry
// comes back alone: a later capability that lists the same command with wider scopes adds nothing.
// A matching capability without the command does not end the search. Null means no grant.
const AllowedCommand* Context::find_allowed(std::string_view window_label, std::string_view command) const {
    for (const auto& capability : capabilities) {
        const bool window_matches =
            std::any_of(capability.windows.begin(), capability.windows.end(),
                        [&](const std::string& pattern) { return glob_match(pattern, window_label, '\0'); });
        if (!window_matches)
            continue;
        auto it =
            std::lower_bound(capability.allow.begin(), capability.allow.end(), command,
                             [](const AllowedCommand& entry, std::string_view name) { return entry.name < name; });
        // lower_bound gives the first name not less than the command, which may be another one:
        // with "a" and "c" listed, a search for "b" lands on "c".
        if (it != capability.allow.end() && it->name == command)
            return &*it;
    }
    return nullptr;
}

std::optional<FacilityCommand> split_facility_command(std::string_view name) {
    constexpr std::string_view prefix = "plugin:";
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    const auto bar = name.find('|');
    // "plugin:fs|read" has lost its prefix here, so the bar is at 2 and the halves are "fs" and
    // "read". Neither half may be empty, which refuses "|read" and "fs|"; a second bar stays in
    // the command half.
    if (bar == std::string_view::npos || bar == 0 || bar + 1 == name.size())
        return std::nullopt;
    return FacilityCommand{name.substr(0, bar), name.substr(bar + 1)};
}

std::string acl_refusal(std::string_view command) {
    std::string text = "Command ";
    text.append(command).append(" not allowed by ACL");
    return text;
}

std::string not_found(std::string_view command) {
    std::string text = "Command ";
    text.append(command).append(" not found");
    return text;
}

std::string facility_unavailable(std::string_view command, std::string_view facility) {
    std::string text = "Command ";
    text.append(command).append(" is not available: no ").append(facility).append(" facility is registered");
    return text;
}

namespace {

// Reads the members of a JSON object into fields, refusing members nobody reads so that a typo in
// the configuration fails the build instead of being ignored.
class ObjectReader {
public:
    // Keeps a reference, so the JSON value must outlive the reader.
    ObjectReader(const Json& object, std::string where) : m_object(object), m_where(std::move(where)) {
        if (!m_object.is_object())
            m_error = m_where + " is not a JSON object";
    }

    template <typename T>
    void optional(const char* key, T& field) {
        // The first error sticks and turns later reads into no-ops, so callers can list their
        // fields without testing each read and look at the outcome once, in finish. An absent
        // member leaves the field at its default.
        if (!m_error.empty())
            return;
        m_known.emplace_back(key);
        auto it = m_object.find(key);
        if (it == m_object.end())
            return;
        try {
            field = it->get<T>();
        } catch (const Json::exception& error) {
            m_error = m_where + "." + key + ": " + error.what();
        }
    }

    template <typename T>
    void required(const char* key, T& field) {
        // A missing member sets the error, which makes the call below return at once.
        if (m_error.empty() && !m_object.contains(key))
            m_error = m_where + " lacks \"" + key + "\"";
        optional(key, field);
    }

    // Hands out the raw value for members that need their own loop, and marks the key as known so
    // that finish accepts it. The object test is needed because this runs even after the
    // constructor has found a non-object.
    const Json* member(const char* key) {
        m_known.emplace_back(key);
        auto it = m_object.is_object() ? m_object.find(key) : m_object.end();
        return it == m_object.end() ? nullptr : &*it;
    }

    void fail(std::string message) {
        if (m_error.empty())
            m_error = std::move(message);
    }

    // Call it last: a key counts as unknown unless an earlier read named it. The key check is
    // skipped after an error, since reads that stopped early never recorded their keys.
    Result<void> finish() {
        if (m_error.empty()) {
            for (const auto& [key, value] : m_object.items()) {
                if (std::find(m_known.begin(), m_known.end(), key) == m_known.end()) {
                    m_error = m_where + " has an unknown member \"" + key + "\"";
                    break;
                }
            }
        }
        if (!m_error.empty())
            return Error(m_error);
        return {};
    }

    const std::string& where() const { return m_where; }

private:
    const Json& m_object;
    std::string m_where;
    std::string m_error;
    std::vector<std::string> m_known;
};

Result<WindowConfig> read_window(const Json& json, std::size_t index) {
    WindowConfig window;
    ObjectReader reader(json, "windows[" + std::to_string(index) + "]");
    reader.required("label", window.label);
    reader.required("url", window.url);
    reader.optional("title", window.title);
    reader.optional("width", window.width);
    reader.optional("height", window.height);
    reader.optional("create", window.create);
    reader.optional("resizable", window.resizable);
    reader.optional("maximizable", window.maximizable);
    reader.optional("minimizable", window.minimizable);
    reader.optional("closable", window.closable);
    reader.optional("decorations", window.decorations);
    reader.optional("visible", window.visible);
    reader.optional("focus", window.focus);
    reader.optional("shadow", window.shadow);
    reader.optional("drag_drop_enabled", window.drag_drop_enabled);
    reader.optional("center", window.center);
    reader.optional("fullscreen", window.fullscreen);
    reader.optional("maximized", window.maximized);
    reader.optional("transparent", window.transparent);
    reader.optional("always_on_top", window.always_on_top);
    reader.optional("always_on_bottom", window.always_on_bottom);
    reader.optional("visible_on_all_workspaces", window.visible_on_all_workspaces);
    reader.optional("content_protected", window.content_protected);
    reader.optional("skip_taskbar", window.skip_taskbar);
    reader.optional("title_hidden", window.title_hidden);
    reader.optional("accept_first_mouse", window.accept_first_mouse);
    // Covers the defaults too, as it tests the fields and not the JSON. If a member has failed
    // already, fail keeps that earlier message.
    if (window.width <= 0 || window.height <= 0)
        reader.fail(reader.where() + " has a size that is not positive");
    VESSA_TRY(reader.finish());
    return window;
}

Result<Capability> read_capability(const Json& json, std::size_t index) {
    Capability capability;
    ObjectReader reader(json, "capabilities[" + std::to_string(index) + "]");
    reader.required("identifier", capability.identifier);
    reader.required("windows", capability.windows);
    reader.optional("local", capability.local);
    if (const Json* allow = reader.member("allow")) {
        if (!allow->is_array())
            reader.fail(reader.where() + ".allow is not a list");
        else {
            for (std::size_t i = 0; i < allow->size(); ++i) {
                AllowedCommand command;
                ObjectReader entry((*allow)[i], reader.where() + ".allow[" + std::to_string(i) + "]");
                entry.required("name", command.name);
                entry.optional("scope_allow", command.scope_allow);
                entry.optional("scope_deny", command.scope_deny);
                VESSA_TRY(entry.finish());
                capability.allow.push_back(std::move(command));
            }
        }
    }
    VESSA_TRY(reader.finish());
    // The lookup is a binary search, so the table is kept sorted whatever order it came in.
    std::sort(capability.allow.begin(), capability.allow.end(),
              [](const AllowedCommand& a, const AllowedCommand& b) { return a.name < b.name; });
    // After the sort equal names are neighbours, so comparing pairs finds every duplicate. The
    // lookup returns a single entry, so the scopes of a second one would be ignored without
    // notice.
    for (std::size_t i = 1; i < capability.allow.size(); ++i) {
        if (capability.allow[i - 1].name == capability.allow[i].name)
            return Error("capability \"" + capability.identifier + "\" lists " + capability.allow[i].name + " twice");
    }
    return capability;
}

} // namespace

Result<Context> context_from_json(std::string_view json_text) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    Json document = Json::parse(json_text, nullptr, false);
    if (document.is_discarded())
        return Error("The context document is not valid JSON");

    Context context;
    ObjectReader reader(document, "context");
    reader.required("product_name", context.product_name);
    reader.required("version", context.version);
    reader.required("identifier", context.identifier);
    reader.optional("description", context.description);
    reader.optional("authors", context.authors);
    reader.optional("with_global_api", context.with_global_api);
    reader.optional("asset_scope", context.asset_scope);
    reader.optional("max_call_body_bytes", context.max_call_body_bytes);
    reader.optional("plugins", context.plugins);
    // Asked for before finish, which would otherwise refuse both keys as unknown. The pointers go
    // into document and stay valid until the function returns.
    const Json* windows = reader.member("windows");
    const Json* capabilities = reader.member("capabilities");
    VESSA_TRY(reader.finish());
    if (!context.plugins.is_object())
        return Error("context.plugins is not a JSON object");

    if (windows) {
        if (!windows->is_array())
            return Error("context.windows is not a list");
        for (std::size_t i = 0; i < windows->size(); ++i)
            context.windows.push_back(VESSA_TRY(read_window((*windows)[i], i)));
    }
    if (capabilities) {
        if (!capabilities->is_array())
            return Error("context.capabilities is not a list");
        // Document order is kept, and find_allowed gives the earlier capability precedence.
        for (std::size_t i = 0; i < capabilities->size(); ++i)
            context.capabilities.push_back(VESSA_TRY(read_capability((*capabilities)[i], i)));
    }
    return context;
}

} // namespace vessa
