#include "launch_urls.h"

#include <iostream>
#include <optional>

#include <vessa/facilities/deep_link.h>

#include "deep_link_classifier.h"
#include "globals.h"
#include "platform_hosts.h"
#include "url_normaliser.h"

namespace quillmere {

namespace {

void print_line(std::string_view line) { std::cout << line << std::endl; }

// The product's web-app hosts from the deep-link facility's app links, and the edition's.
DeepLinkHosts configured_hosts(const vessa::AppHandle& app) {
    const auto& plugins = app.context().plugins;
    auto config = plugins.is_object() ? plugins.find("deep-link") : plugins.end();
    DeepLinkHosts hosts = config == plugins.end() ? DeepLinkHosts{} : deep_link_hosts_from_config(*config);
    for (auto host : EDITION_WEB_APP_HOSTS)
        hosts.web_app_hosts.emplace_back(host);
    return hosts;
}

// Stores the link as the pending one and then emits it; the emit happens after the lock is
// released so that a listener taking the slot cannot deadlock. A poisoned slot only skips the store.
void deliver_reader_link(vessa::AppHandle& app, const std::string& link) {
    (void)pending_deep_link().with_lock([&](std::optional<std::string>& slot) { slot = link; });
    (void)app.emit(READER_DEEP_LINK_EVENT, vessa::Json(link));
}

// The payload's URLs, each normalised; nothing when the payload is not an array of absolute URLs.
std::optional<std::vector<std::string>> normalised_urls(const vessa::Json& payload) {
    if (!payload.is_array())
        return std::nullopt;
    std::vector<std::string> urls;
    for (const auto& element : payload) {
        if (!element.is_string())
            return std::nullopt;
        auto url = normalise_url(element.get_ref<const std::string&>());
        if (!url)
            return std::nullopt;
        urls.push_back(std::move(*url));
    }
    return urls;
}

} // namespace

void handle_deep_link(vessa::AppHandle& app, const vessa::Event& event) {
    auto urls = normalised_urls(event.payload);
    if (!urls)
        return;
    if (urls->empty()) {
        print_line("No URLs found in deep link event");
        return;
    }
    const std::string& url = urls->front();
    print_line("Received a deep link");
    if (is_reader_deep_link(url, configured_hosts(app))) {
        print_line("Emitting reader-deep-link");
        deliver_reader_link(app, url);
    } else if (is_oauth_callback(url)) {
        print_line("Emitting oauth-callback");
        (void)app.emit(OAUTH_CALLBACK_EVENT, vessa::Json(url));
    } else {
        print_line("Ignoring an unrecognised deep link");
    }
}

void on_second_instance(vessa::AppHandle& app, const std::vector<std::string>& args, const std::string&) {
    print_line("Single instance callback received (" + std::to_string(args.size()) + " args)");
    DeepLinkHosts hosts = configured_hosts(app);
    // The program path is scanned too; it never looks like a URL, so it cannot match by accident.
    for (const auto& argument : args) {
        if (is_reader_deep_link(argument, hosts)) {
            print_line("Found a URL in args");
            print_line("Detected reader deep link");
            deliver_reader_link(app, argument);
        } else if (is_oauth_callback(argument)) {
            print_line("Found a URL in args");
            print_line("Detected OAuth callback");
            (void)app.emit(OAUTH_CALLBACK_EVENT, vessa::Json(argument));
        } else if (is_app_link(argument)) {
            print_line("Found a URL in args");
            print_line("Detected app link: bringing the app forward");
        } else {
            continue;
        }
        (void)app.focus_window("main");
        return;
    }
}

vessa::Result<void> register_deep_link_handler(vessa::AppHandle& app) {
    // The application outlives its listeners, so the handler may keep the handle by reference.
    vessa::facilities::deep_link_listen(app, [&app](const vessa::Event& event) { handle_deep_link(app, event); });
    return {};
}

} // namespace quillmere
