#include <limits>

#include "builtins.h"
#include "command_table.h"

namespace vessa::builtin {

namespace {

constexpr std::string_view framework_version = "1.0.0";

class AppFacility final : public TableFacility {
public:
    AppFacility() : TableFacility("app") {
        on("version", [](AppHandle& app, const Invoke&) -> Result<Json> { return Json(app.context().version); });
        on("name", [](AppHandle& app, const Invoke&) -> Result<Json> { return Json(app.context().product_name); });
        on("identifier", [](AppHandle& app, const Invoke&) -> Result<Json> { return Json(app.context().identifier); });
        on("vessa_version", [](AppHandle&, const Invoke&) -> Result<Json> { return Json(framework_version); });
        // The program runs from a build or a plain install here, not from one of the bundle kinds
        // the page distinguishes, so the kind is unknown.
        on("bundle_type", [](AppHandle&, const Invoke&) -> Result<Json> { return Json(nullptr); });
        on("supports_multiple_windows", [](AppHandle&, const Invoke&) -> Result<Json> { return Json(true); });
        // Application-level events (a mobile back button, say) never occur on the desktop; the
        // registration itself is kept nowhere and succeeds.
        on("register_listener", [](AppHandle&, const Invoke& call) -> Result<Json> {
            VESSA_TRY(required_string_arg(call, "event"));
            return Json(nullptr);
        });
        on("remove_listener", [](AppHandle&, const Invoke& call) -> Result<Json> {
            VESSA_TRY(required_string_arg(call, "event"));
            return Json(nullptr);
        });
    }
};

class ResourcesFacility final : public TableFacility {
public:
    ResourcesFacility() : TableFacility("resources") {
        // Closes a resource of any facility (an open file, say) by its id in the launch's table.
        on("close", [](AppHandle& app, const Invoke& call) -> Result<Json> {
            auto rid = call.args().find("rid");
            if (rid == call.args().end() || !rid->is_number_integer())
                return invalid_args_error(call.command(), "rid", "expected an integer resource id");
            const auto id = rid->get<long long>();
            if (id < 0 || id > static_cast<long long>(std::numeric_limits<ResourceId>::max()) ||
                !app.resources().close(static_cast<ResourceId>(id)))
                return make_error("resource id " + std::to_string(id) + " is invalid");
            return Json(nullptr);
        });
    }
};

} // namespace

std::unique_ptr<Facility> app() { return std::make_unique<AppFacility>(); }
std::unique_ptr<Facility> resources() { return std::make_unique<ResourcesFacility>(); }

std::vector<std::unique_ptr<Facility>> facilities() {
    std::vector<std::unique_ptr<Facility>> list;
    list.push_back(app());
    list.push_back(event());
    list.push_back(path());
    list.push_back(window());
    list.push_back(resources());
    return list;
}

} // namespace vessa::builtin
