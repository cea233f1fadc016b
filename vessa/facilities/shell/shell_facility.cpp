// The shell facility: "open" hands a URL to the desktop's default handler. Without scope entries
// of its own in the table, it admits what the facility admits by default: mailto, tel, http and
// https URLs whose first character after the scheme is a letter, digit or underscore.

#include <regex>

#include <vessa/facilities.h>

#include "launcher.h"
#include "link_script.h"
#include "shell_scope.h"

namespace vessa::facilities {

bool shell_default_scope_allows(std::string_view url) {
    static const std::regex rule(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    return std::regex_match(url.begin(), url.end(), rule);
}

namespace {

class ShellFacility final : public Facility {
public:
    std::string_view name() const override { return "shell"; }

    std::string page_script() const override {
        return external_link_script("plugin:shell|open", LinkClicks::PrimaryOnly);
    }

    void invoke(AppHandle&, std::string_view command, Invoke call, const AllowedCommand&) override {
        if (command != "open")
            return call.reject(not_found(call.command()));
        auto path = required_string_arg(call, "path");
        if (!path)
            return call.reject(path.error().message);
        auto with = optional_string_arg(call, "with");
        if (!with)
            return call.reject(with.error().message);
        // Naming a program would let the page start any program on the machine.
        if (with->has_value())
            return call.reject("opening with a named program is not allowed");
        if (!shell_default_scope_allows(*path))
            return call.reject("Not allowed to open this with the shell: only http, https, mailto and tel URLs are");
        auto opened = launch_default_handler(*path);
        if (!opened)
            return call.reject(opened.error().message);
        call.resolve(nullptr);
    }
};

} // namespace

std::unique_ptr<Facility> shell() { return std::make_unique<ShellFacility>(); }

} // namespace vessa::facilities
