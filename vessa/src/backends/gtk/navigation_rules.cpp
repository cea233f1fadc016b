#include "navigation_rules.h"

#include <iostream>

#include <vessa/json.h>

#include "../../core/bridge_protocol.h"

namespace vessa::gtk {

namespace {

// Matches the URLs of one origin (and of the blobs it makes) as the rules' regular expressions
// read them: "." and "/" taken literally.
std::string origin_filter(std::string_view prefix) {
    std::string filter = "^";
    for (char c : prefix) {
        if (c == '.' || c == '/' || c == '?' || c == '+' || c == '*' || c == '(' || c == ')' || c == '[' || c == ']' ||
            c == '|' || c == '\\')
            filter += '\\';
        filter += c;
    }
    return filter + "\\/";
}

Json main_frame_documents(std::string filter) {
    return {{"url-filter", std::move(filter)}, {"resource-type", {"document"}}, {"load-context", {"top-frame"}}};
}

} // namespace

std::string navigation_rules_json() {
    const std::string app(bridge::app_origin);
    Json rules = Json::array();
    // Every document of the main frame is blocked, unless it is one of the app's own: its pages,
    // or a blob the page made (a download the page offers, say).
    rules.push_back({{"trigger", main_frame_documents(".*")}, {"action", {{"type", "block"}}}});
    for (const auto& allowed : {app, "blob:" + app})
        rules.push_back({{"trigger", main_frame_documents(origin_filter(allowed))},
                         {"action", {{"type", "ignore-previous-rules"}}}});
    return rules.dump();
}

bool install_navigation_rules(WebKitUserContentManager* content, const std::filesystem::path& store_folder) {
    std::error_code ec;
    std::filesystem::create_directories(store_folder, ec);
    struct Outcome {
        bool done = false;
        WebKitUserContentFilter* filter = nullptr;
        std::string error;
    } outcome;
    // WebKit compiles the rules on a thread of its own and answers on the main context, which runs
    // here until it has: the windows come later, so no page loads without the rules.
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(store_folder.c_str());
    const std::string rules = navigation_rules_json();
    GBytes* source = g_bytes_new(rules.data(), rules.size());
    webkit_user_content_filter_store_save(
        store, "vessa-navigation", source, nullptr,
        [](GObject* store, GAsyncResult* result, gpointer data) {
            auto& outcome = *static_cast<Outcome*>(data);
            GError* error = nullptr;
            outcome.filter =
                webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
            if (error) {
                outcome.error = error->message;
                g_error_free(error);
            }
            outcome.done = true;
        },
        &outcome);
    while (!outcome.done)
        g_main_context_iteration(nullptr, TRUE);
    g_bytes_unref(source);
    g_object_unref(store);
    if (!outcome.filter) {
        std::cerr << "[vessa] the navigation rules could not be compiled: " << outcome.error << "\n";
        return false;
    }
    webkit_user_content_manager_add_filter(content, outcome.filter);
    webkit_user_content_filter_unref(outcome.filter);
    return true;
}

} // namespace vessa::gtk
