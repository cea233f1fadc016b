/*
 * Turns a parsed configuration, the capability files and the facility catalogues into one context
 * document with checked members and resolved permissions. build_context_document first reads the
 * configuration, then loads the catalogues into a Resolver, and then resolves each capability
 * against them into a list of allowed commands with their scopes. Members does the type checks for
 * the JSON objects on the way and reports keys that nobody asked for. substitute_settings is a
 * separate pass that build_context_document does not call, so references have to be replaced
 * beforehand. The first error ends the work and is returned.
 */
#include "resolve.h"

#include <algorithm>
#include <regex>
#include <set>

#include <vessa/paths.h>

namespace vessa::tools {

namespace {

// Copies the text between references unchanged and puts the setting's value in place of each one:
// with x set to "1", "a${x}b" becomes "a1b". Inserted values are not scanned again, so a "${"
// inside a value stays as it is.
Result<std::string> substitute_text(const std::string& text, const std::map<std::string, std::string>& settings) {
    std::string out;
    std::size_t position = 0;
    while (true) {
        const auto start = text.find("${", position);
        if (start == std::string::npos) {
            out.append(text, position, std::string::npos);
            return out;
        }
        const auto end = text.find('}', start + 2);
        if (end == std::string::npos)
            return Error("an unterminated \"${\" in a configuration value");
        const std::string name = text.substr(start + 2, end - start - 2);
        auto it = settings.find(name);
        if (it == settings.end())
            return Error("the build setting " + name + " is used by the configuration but not given");
        out.append(text, position, start - position);
        out.append(it->second);
        position = end + 1;
    }
}

// Reads members of an object and reports members that nobody read, so that a misspelt key in a
// configuration or capability file fails the build instead of silently meaning nothing.
class Members {
public:
    // Only a reference to the object is kept, so the JSON has to outlive the reader. The name is
    // copied and opens the error messages.
    Members(const Json& object, std::string where) : m_object(object), m_where(std::move(where)) {}

    // Returns a pointer into the object, a null pointer for an optional member that is absent, or
    // an error. A required member never gives a null pointer, which is why callers dereference
    // those results directly.
    Result<const Json*> get(const std::string& key, Json::value_t type, bool required) {
        // Recorded before the lookup, so asking for a key is enough to make it known, whether or
        // not it is present.
        m_seen.insert(key);
        auto it = m_object.find(key);
        // An explicit null counts as absent for an optional member, unless the caller asks for the
        // null type itself. For a required member it goes on to the type check and fails there.
        if (it == m_object.end() || (it->is_null() && !required && type != Json::value_t::null)) {
            if (required)
                return Error(m_where + " lacks \"" + key + "\"");
            return static_cast<const Json*>(nullptr);
        }
        // Asking for number_float accepts any number, so 800 and 800.5 are both fine as a width.
        // Other types must match exactly. Json(type) in the message builds an empty value just to
        // get the type's name.
        const bool number_ok = type == Json::value_t::number_float && it->is_number();
        if (it->type() != type && !number_ok)
            return Error(m_where + "." + key + " must be " + Json(type).type_name() + ", not " + it->type_name());
        return &*it;
    }

    // Has to follow the last get on the object, since a key that has not been asked for yet counts
    // as unknown.
    Result<void> check_unknown() const {
        for (const auto& [key, value] : m_object.items()) {
            if (!m_seen.contains(key))
                return Error(m_where + " has an unknown member \"" + key + "\"");
        }
        return {};
    }

    const std::string& where() const { return m_where; }

private:
    const Json& m_object;
    std::string m_where;
    std::set<std::string> m_seen;
};

// Callers in this code use it for the error alone and drop the returned copy.
Result<Json> require_object(const Json& json, const std::string& where) {
    if (!json.is_object())
        return Error(where + " is not a JSON object");
    return json;
}

// Window keys of the configuration file and the field each one sets in the context record.
const std::vector<std::pair<std::string, std::string>>& window_flags() {
    // The pairs are spelled out because the field does not always follow from the key:
    // "hiddenTitle" sets "title_hidden". read_window treats each key as an optional boolean, so a
    // pair added here is accepted and copied without further code.
    static const std::vector<std::pair<std::string, std::string>> flags = {
        {"create", "create"},
        {"resizable", "resizable"},
        {"maximizable", "maximizable"},
        {"minimizable", "minimizable"},
        {"closable", "closable"},
        {"decorations", "decorations"},
        {"visible", "visible"},
        {"focus", "focus"},
        {"shadow", "shadow"},
        {"dragDropEnabled", "drag_drop_enabled"},
        {"center", "center"},
        {"fullscreen", "fullscreen"},
        {"maximized", "maximized"},
        {"transparent", "transparent"},
        {"alwaysOnTop", "always_on_top"},
        {"alwaysOnBottom", "always_on_bottom"},
        {"visibleOnAllWorkspaces", "visible_on_all_workspaces"},
        {"contentProtected", "content_protected"},
        {"skipTaskbar", "skip_taskbar"},
        {"hiddenTitle", "title_hidden"},
        {"acceptFirstMouse", "accept_first_mouse"},
    };
    return flags;
}

// Optional members missing from the input are left out of the result as well; no defaults are
// filled in at this point.
Result<Json> read_window(const Json& json, const std::string& where) {
    VESSA_TRY(require_object(json, where));
    Members members(json, where);
    Json window = Json::object();
    window["label"] = *VESSA_TRY(members.get("label", Json::value_t::string, true));
    window["url"] = *VESSA_TRY(members.get("url", Json::value_t::string, true));
    if (auto* title = VESSA_TRY(members.get("title", Json::value_t::string, false)))
        window["title"] = *title;
    for (const char* size : {"width", "height"}) {
        if (auto* value = VESSA_TRY(members.get(size, Json::value_t::number_float, false)))
            window[size] = *value;
    }
    for (const auto& [key, field] : window_flags()) {
        if (auto* value = VESSA_TRY(members.get(key, Json::value_t::boolean, false)))
            window[field] = *value;
    }
    VESSA_TRY(members.check_unknown());
    return window;
}

// A path pattern must start with an absolute folder or a variable the framework knows.
Result<void> check_path_pattern(const std::string& pattern, const std::string& where) {
    AppPaths probe;
    probe.app_data = probe.app_local_data = probe.app_config = probe.app_cache = probe.app_log = "/probe";
    probe.home = probe.runtime = probe.downloads = "/probe";
    auto expanded = probe.expand(pattern);
    if (!expanded)
        return Error(where + ": the path pattern \"" + pattern + "\" names an unknown folder variable");
    if (expanded->empty() || expanded->front() != '/')
        return Error(where + ": the path pattern \"" + pattern + "\" is not absolute");
    return {};
}

Result<void> check_url_pattern(const std::string& pattern, const std::string& where) {
    static const std::regex scheme_then_rest("^[A-Za-z][A-Za-z0-9+.-]*:.+$");
    if (!std::regex_match(pattern, scheme_then_rest))
        return Error(where + ": the URL pattern \"" + pattern + "\" has no scheme");
    return {};
}

// One catalogue in memory. The name goes into the full command names and the prefix is what
// permission identifiers are looked up by, so the two may differ.
struct Facility {
    std::string name;   // as in "plugin:{name}|{command}"
    std::string prefix; // as in "{prefix}:allow-..."
    std::string scope;  // "", "path", "url" or "url+app"
    std::vector<std::string> commands;
    std::vector<std::string> defaults;
    // Scope entries a permission of the catalogue brings on its own (the facility's default scope).
    std::map<std::string, Json> permission_scopes;
    // The catalogue's own name, used in messages about errors in its default set.
    std::string source;
};

// "resolve_directory" becomes "resolve-directory". Converting the command and not the permission
// lets the Resolver put the catalogue's own spelling into the result.
std::string permission_name_of(const std::string& command) {
    std::string name = command;
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// The facility's scope kind decides which members an entry may have. "app" is asked for only under
// "url+app", so with plain "url" it is reported as an unknown member. A facility without a scope
// kind refuses every entry.
Result<void> check_scope_entry(const Facility& facility, const Json& entry, const std::string& where) {
    if (facility.scope.empty())
        return Error(where + ": the " + facility.name + " facility takes no scope");
    if (!entry.is_object())
        return Error(where + ": a scope entry must be an object");
    Members members(entry, where);
    if (facility.scope == "path") {
        const Json* path = VESSA_TRY(members.get("path", Json::value_t::string, true));
        VESSA_TRY(check_path_pattern(path->get<std::string>(), where));
    } else {
        const Json* url = VESSA_TRY(members.get("url", Json::value_t::string, true));
        VESSA_TRY(check_url_pattern(url->get<std::string>(), where));
        // The app member may be left out, but if it is given it must not be empty.
        if (facility.scope == "url+app") {
            if (auto* app = VESSA_TRY(members.get("app", Json::value_t::string, false));
                app && app->get<std::string>().empty())
                return Error(where + ": an empty app name");
        }
    }
    return members.check_unknown();
}

Result<Facility> read_catalogue(const Source& source) {
    VESSA_TRY(require_object(source.json, source.name));
    Members members(source.json, source.name);
    Facility facility;
    facility.source = source.name;
    facility.name = VESSA_TRY(members.get("facility", Json::value_t::string, true))->get<std::string>();
    facility.prefix = VESSA_TRY(members.get("prefix", Json::value_t::string, true))->get<std::string>();
    // Read before the permissions further down, because check_scope_entry judges their entries by
    // facility.scope.
    if (auto* scope = VESSA_TRY(members.get("scope", Json::value_t::string, false))) {
        facility.scope = scope->get<std::string>();
        if (facility.scope != "path" && facility.scope != "url" && facility.scope != "url+app")
            return Error(source.name + ": unknown scope kind \"" + facility.scope + "\"");
    }
    for (const auto& command : *VESSA_TRY(members.get("commands", Json::value_t::array, true))) {
        if (!command.is_string())
            return Error(source.name + ": a command name is not a string");
        facility.commands.push_back(command.get<std::string>());
    }
    // The entries carry no prefix, as in "allow-...". Whether each one matches a command is found
    // out when a capability asks for the default set and the Resolver expands it.
    if (auto* defaults = VESSA_TRY(members.get("default", Json::value_t::array, false))) {
        for (const auto& entry : *defaults)
            facility.defaults.push_back(entry.get<std::string>());
    }
    if (auto* permissions = VESSA_TRY(members.get("permissions", Json::value_t::object, false))) {
        for (const auto& [name, value] : permissions->items()) {
            const std::string where = source.name + ": permission " + name;
            Members inner(value, where);
            VESSA_TRY(require_object(value, where));
            // The value is not used; the call makes the key known to check_unknown and still
            // insists on a string.
            VESSA_TRY(inner.get("description", Json::value_t::string, false));
            const Json* scope = VESSA_TRY(inner.get("scope_allow", Json::value_t::array, true));
            for (const auto& entry : *scope)
                VESSA_TRY(check_scope_entry(facility, entry, where));
            VESSA_TRY(inner.check_unknown());
            // Stored under the name without the prefix, which is the form Resolver::add looks up.
            facility.permission_scopes[name] = *scope;
        }
    }
    VESSA_TRY(members.get("description", Json::value_t::string, false));
    VESSA_TRY(members.check_unknown());
    return facility;
}

// Collects the grants and denials of one capability separately, so their order in the file does
// not matter. resolve_capability combines them once all permissions have been added.
struct Resolved {
    std::map<std::string, Json> allowed; // command name -> {"scope_allow": [...], "scope_deny": [...]}
    std::set<std::string> denied;
};

// Holds the catalogues and translates permission identifiers into full command names. Results go
// into the caller's Resolved and add leaves the Resolver unchanged, so one instance serves all
// capabilities in turn.
class Resolver {
public:
    explicit Resolver(std::vector<Facility> facilities) : m_facilities(std::move(facilities)) {}

    // Resolves one permission identifier (with the capability's own scope entries) into `into`.
    Result<void> add(const std::string& identifier, const Json& allow, const Json& deny, Resolved& into,
                     const std::string& where, int depth = 0) {
        // Splitting at the last colon allows a prefix with colons of its own:
        // "core:window:allow-title" gives the prefix "core:window" and the permission
        // "allow-title". A colon in first place would leave an empty prefix and is refused.
        const auto colon = identifier.rfind(':');
        if (colon == std::string::npos || colon == 0)
            return Error(where + ": \"" + identifier + "\" is not a permission of the form {facility}:{permission}");
        const std::string prefix = identifier.substr(0, colon);
        const std::string name = identifier.substr(colon + 1);
        const Facility* facility = find(prefix);
        if (!facility)
            return Error(where + ": the permission " + identifier + " names an unknown facility \"" + prefix + "\"");

        if (name == "default") {
            // A depth above zero means that a default set is being expanded already. Refusing
            // another "default" there limits the recursion to one level.
            if (depth > 0)
                return Error(facility->source + ": the default set may not name itself");
            // The calls below pass empty scope lists, so entries given with a default set would be
            // lost without notice if they were accepted.
            if (!allow.empty() || !deny.empty())
                return Error(where + ": scopes go on the facility's single permissions, not on " + identifier);
            // Errors in these entries are reported under the catalogue's name, because the mistake
            // is there and not in the capability.
            for (const auto& entry : facility->defaults)
                VESSA_TRY(add(facility->prefix + ":" + entry, Json::array(), Json::array(), into,
                              facility->source + " (default of " + facility->name + ")", depth + 1));
            return {};
        }
        const bool allows = name.starts_with("allow-");
        if (!allows && !name.starts_with("deny-"))
            return Error(where + ": unknown permission " + identifier);
        // 6 and 5 are the lengths of "allow-" and "deny-". "allow-inner-size" leaves "inner-size",
        // which matches the command "inner_size".
        const std::string wanted = name.substr(allows ? 6 : 5);
        auto command = std::find_if(facility->commands.begin(), facility->commands.end(),
                                    [&](const std::string& c) { return permission_name_of(c) == wanted; });
        if (command == facility->commands.end())
            return Error(where + ": unknown permission " + identifier + " (the " + facility->name +
                         " facility has no such command)");
        // For example "plugin:window|inner_size", the same form in which a page invokes the
        // command.
        const std::string full = "plugin:" + facility->name + "|" + *command;
        if (!allows) {
            // A denial covers the whole command, so scope entries beside it are an error. To
            // exclude only part of a command's reach, an allow permission takes a deny list.
            if (!allow.empty() || !deny.empty())
                return Error(where + ": a deny permission carries no scope (" + identifier + ")");
            into.denied.insert(full);
            return {};
        }
        // Both lists are checked in full before the target is touched, so a bad entry never leaves
        // part of its list in the result.
        for (const auto& entry : allow)
            VESSA_TRY(check_scope_entry(*facility, entry, where + " (" + identifier + ")"));
        for (const auto& entry : deny)
            VESSA_TRY(check_scope_entry(*facility, entry, where + " (" + identifier + ")"));

        // The first mention of a command creates a null value, which is then given two empty
        // lists. Later mentions find those lists and add to them, so several permissions for one
        // command merge.
        Json& target = into.allowed[full];
        if (target.is_null())
            target = {{"scope_allow", Json::array()}, {"scope_deny", Json::array()}};
        // Keeps the order of first appearance and drops equal entries, such as a scope that comes
        // both from the default set and from a permission listed on its own.
        auto append_unique = [](Json& list, const Json& entry) {
            if (std::find(list.begin(), list.end(), entry) == list.end())
                list.push_back(entry);
        };
        // The catalogue's entries are added to the capability's and not replaced by them, so an
        // allow list in the capability can widen this scope but not narrow it.
        if (auto own = facility->permission_scopes.find(name); own != facility->permission_scopes.end()) {
            for (const auto& entry : own->second)
                append_unique(target["scope_allow"], entry);
        }
        for (const auto& entry : allow)
            append_unique(target["scope_allow"], entry);
        for (const auto& entry : deny)
            append_unique(target["scope_deny"], entry);
        return {};
    }

private:
    // The returned pointer stays valid because the list does not change after construction.
    // build_context_document refuses two catalogues with the same prefix, so the first match is
    // the only one.
    const Facility* find(const std::string& prefix) const {
        for (const auto& facility : m_facilities) {
            if (facility.prefix == prefix)
                return &facility;
        }
        return nullptr;
    }

    std::vector<Facility> m_facilities;
};

// The result has the identifier, the window patterns, "local" if it was given, and the allowed
// commands. Denials take effect here and do not appear in it.
Result<Json> resolve_capability(Resolver& resolver, const Source& source) {
    VESSA_TRY(require_object(source.json, source.name));
    Members members(source.json, source.name);
    Json capability = Json::object();
    capability["identifier"] = *VESSA_TRY(members.get("identifier", Json::value_t::string, true));
    VESSA_TRY(members.get("description", Json::value_t::string, false));
    const Json* windows = VESSA_TRY(members.get("windows", Json::value_t::array, true));
    for (const auto& window : *windows) {
        if (!window.is_string() || window.get<std::string>().empty())
            return Error(source.name + ": a window pattern must be a non-empty string");
    }
    capability["windows"] = *windows;
    if (auto* local = VESSA_TRY(members.get("local", Json::value_t::boolean, false)))
        capability["local"] = *local;
    // A missing member counts as true, so only an explicit false is refused.
    if (!capability.value("local", true))
        return Error(source.name + ": remote origins are not supported; the capability must be local");

    Resolved resolved;
    const Json* permissions = VESSA_TRY(members.get("permissions", Json::value_t::array, true));
    for (std::size_t i = 0; i < permissions->size(); ++i) {
        const Json& entry = (*permissions)[i];
        const std::string where = source.name + ": permissions[" + std::to_string(i) + "]";
        // A permission is either a bare identifier or an object with its own allow and deny lists.
        // Both forms end in the same add call, the bare one with empty lists.
        if (entry.is_string()) {
            VESSA_TRY(resolver.add(entry.get<std::string>(), Json::array(), Json::array(), resolved, where));
            continue;
        }
        VESSA_TRY(require_object(entry, where));
        Members inner(entry, where);
        const auto identifier = VESSA_TRY(inner.get("identifier", Json::value_t::string, true))->get<std::string>();
        const Json* allow = VESSA_TRY(inner.get("allow", Json::value_t::array, false));
        const Json* deny = VESSA_TRY(inner.get("deny", Json::value_t::array, false));
        VESSA_TRY(inner.check_unknown());
        VESSA_TRY(
            resolver.add(identifier, allow ? *allow : Json::array(), deny ? *deny : Json::array(), resolved, where));
    }
    VESSA_TRY(members.check_unknown());

    // A denied command stays denied whatever else allows it. std::map keeps the names sorted.
    Json allow = Json::array();
    for (auto& [name, scopes] : resolved.allowed) {
        // This lets a capability take a facility's default set and remove single commands from it
        // with a deny permission. The whole entry is dropped, its scope lists included.
        if (resolved.denied.contains(name))
            continue;
        Json command = scopes;
        command["name"] = name;
        allow.push_back(std::move(command));
    }
    capability["allow"] = std::move(allow);
    return capability;
}

// Writes its results straight into the context it is given; the caller uses the returned value
// only to pick up an error.
Result<Json> read_security(const Json& security, Json& context) {
    VESSA_TRY(require_object(security, "app.security"));
    Members members(security, "app.security");
    // With the null type, get accepts a missing key or an explicit null and refuses any other
    // value.
    if (auto* csp = VESSA_TRY(members.get("csp", Json::value_t::null, false)); csp && !csp->is_null())
        return Error("app.security.csp: a content security policy is not supported; set it to null");
    // Written first, so that the member exists as an empty list when the protocol is missing or
    // disabled. Without a security object this function does not run and the member is absent.
    context["asset_scope"] = Json::array();
    if (auto* protocol = VESSA_TRY(members.get("assetProtocol", Json::value_t::object, false))) {
        Members inner(*protocol, "app.security.assetProtocol");
        const bool enabled = VESSA_TRY(inner.get("enable", Json::value_t::boolean, true))->get<bool>();
        // The list is required only when the protocol is enabled, so the pointer may be null
        // otherwise and is used only inside the enabled branch. Patterns of a disabled protocol
        // are neither checked nor copied.
        const Json* scope = VESSA_TRY(inner.get("scope", Json::value_t::array, enabled));
        VESSA_TRY(inner.check_unknown());
        if (enabled) {
            for (const auto& pattern : *scope) {
                if (!pattern.is_string())
                    return Error("app.security.assetProtocol.scope: a pattern is not a string");
                VESSA_TRY(check_path_pattern(pattern.get<std::string>(), "app.security.assetProtocol.scope"));
            }
            context["asset_scope"] = *scope;
        }
    }
    // The unsigned type refuses negative and fractional limits. Zero passes.
    if (auto* limit = VESSA_TRY(members.get("maxCallBodyBytes", Json::value_t::number_unsigned, false)))
        context["max_call_body_bytes"] = *limit;
    VESSA_TRY(members.check_unknown());
    return context;
}

} // namespace

// Walks arrays and objects recursively and builds a new tree. Only string values are substituted,
// while keys and other values are copied as they are. A substituted value remains a string:
// "${PORT}" with the setting 8080 gives "8080", not a number.
Result<Json> substitute_settings(const Json& value, const std::map<std::string, std::string>& settings) {
    if (value.is_string())
        return Json(VESSA_TRY(substitute_text(value.get<std::string>(), settings)));
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(VESSA_TRY(substitute_settings(item, settings)));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items())
            out[key] = VESSA_TRY(substitute_settings(item, settings));
        return out;
    }
    return value;
}

Result<Json> build_context_document(const Json& config, const std::vector<Source>& capabilities,
                                    const std::vector<Source>& catalogues) {
    VESSA_TRY(require_object(config, "the configuration"));
    // Each top-level key has to be asked for through this reader before its check_unknown call,
    // even one whose value is not needed, or a valid configuration would be refused.
    Members members(config, "the configuration");
    Json context = Json::object();
    context["product_name"] = *VESSA_TRY(members.get("productName", Json::value_t::string, true));
    context["version"] = *VESSA_TRY(members.get("version", Json::value_t::string, true));
    context["identifier"] = *VESSA_TRY(members.get("identifier", Json::value_t::string, true));
    if (auto* description = VESSA_TRY(members.get("description", Json::value_t::string, false)))
        context["description"] = *description;
    if (auto* authors = VESSA_TRY(members.get("authors", Json::value_t::array, false))) {
        // Joins the list into one string: ["A", "B"] becomes "A, B", and an empty list gives an
        // empty string.
        std::string joined;
        for (const auto& author : *authors) {
            if (!author.is_string())
                return Error("the configuration's authors must be strings");
            joined += (joined.empty() ? "" : ", ") + author.get<std::string>();
        }
        context["authors"] = joined;
    }

    // Build and packaging values are checked for shape; the build reads them, the program does not.
    if (auto* build = VESSA_TRY(members.get("build", Json::value_t::object, false))) {
        Members inner(*build, "build");
        VESSA_TRY(inner.get("frontendDist", Json::value_t::string, false));
        VESSA_TRY(inner.get("devUrl", Json::value_t::string, false));
        VESSA_TRY(inner.check_unknown());
    }
    // Only has to be an object; its members are not looked at.
    VESSA_TRY(members.get("bundle", Json::value_t::object, false));

    const Json* app = VESSA_TRY(members.get("app", Json::value_t::object, true));
    Members app_members(*app, "app");
    Json windows = Json::array();
    const Json* window_list = VESSA_TRY(app_members.get("windows", Json::value_t::array, true));
    // The index goes into the name used for messages, so an error in the second window is reported
    // under "app.windows[1]".
    for (std::size_t i = 0; i < window_list->size(); ++i)
        windows.push_back(VESSA_TRY(read_window((*window_list)[i], "app.windows[" + std::to_string(i) + "]")));
    context["windows"] = std::move(windows);
    if (auto* global = VESSA_TRY(app_members.get("withGlobalApi", Json::value_t::boolean, false)))
        context["with_global_api"] = *global;
    if (auto* security = VESSA_TRY(app_members.get("security", Json::value_t::object, false)))
        VESSA_TRY(read_security(*security, context));
    VESSA_TRY(app_members.check_unknown());

    // Copied as a whole, without a check of the names or values inside.
    if (auto* plugins = VESSA_TRY(members.get("plugins", Json::value_t::object, false)))
        context["plugins"] = *plugins;
    VESSA_TRY(members.check_unknown());

    std::vector<Facility> facilities;
    for (const auto& catalogue : catalogues) {
        Facility facility = VESSA_TRY(read_catalogue(catalogue));
        // Both have to be unique: two facilities with one name would produce the same command
        // names, and with one prefix the Resolver would only ever find the first.
        for (const auto& other : facilities) {
            if (other.name == facility.name || other.prefix == facility.prefix)
                return Error(catalogue.name + ": the facility " + facility.name + " is catalogued twice");
        }
        facilities.push_back(std::move(facility));
    }
    Resolver resolver(std::move(facilities));
    Json resolved = Json::array();
    std::set<std::string> identifiers;
    for (const auto& source : capabilities) {
        Json capability = VESSA_TRY(resolve_capability(resolver, source));
        // insert reports false when the identifier is already in the set, so the error names the
        // later of the two files.
        if (!identifiers.insert(capability["identifier"].get<std::string>()).second)
            return Error(source.name + ": the capability " + capability["identifier"].get<std::string>() +
                         " is defined twice");
        resolved.push_back(std::move(capability));
    }
    context["capabilities"] = std::move(resolved);
    return context;
}

} // namespace vessa::tools
