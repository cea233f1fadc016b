// The URL opener: "open_url" opens http(s) URLs that the command's scope admits with the desktop's
// default handler, and the framework's external-link routing goes through it as well.

#include <vessa/facilities.h>
#include <vessa/scope.h>

#include "launcher.h"
#include "link_script.h"

namespace vessa::facilities {

namespace {

class OpenerFacility final : public Facility {
public:
    std::string_view name() const override { return "opener"; }

    Result<void> initialise(AppHandle& app) override {
        app.set_external_opener([](std::string_view url) { return launch_default_handler(url); });
        return {};
    }

    std::string page_script() const override {
        return external_link_script("plugin:opener|open_url", LinkClicks::WithModifiers);
    }

    void invoke(AppHandle&, std::string_view command, Invoke call, const AllowedCommand& allowed) override {
        if (command != "open_url")
            return call.reject(not_found(call.command()));
        auto url = required_string_arg(call, "url");
        if (!url)
            return call.reject(url.error().message);
        auto with = optional_string_arg(call, "with");
        if (!with)
            return call.reject(with.error().message);
        const std::string app_name = with->value_or("");
        if (!url_allowed(allowed, *url, app_name))
            return call.reject("Not allowed to open url " + redact(*url));
        // The in-app browser of phone builds does not exist on the desktop: the system browser opens it.
        auto opened = launch_default_handler(*url);
        if (!opened)
            return call.reject(opened.error().message);
        call.resolve(nullptr);
    }

private:
    // Only the scheme is named in a refusal: URLs carry tokens and codes.
    static std::string redact(const std::string& url) {
        auto colon = url.find(':');
        return colon == std::string::npos ? std::string("(no scheme)") : url.substr(0, colon) + ": URL";
    }
};

} // namespace

std::unique_ptr<Facility> opener() { return std::make_unique<OpenerFacility>(); }

} // namespace vessa::facilities
