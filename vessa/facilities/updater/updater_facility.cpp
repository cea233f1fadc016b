// The updater facility. It resolves the running executable's real path when the program starts,
// before anything could replace it, and gives the program a builder configured from the context
// record. The page's own updater commands stay refused: the program's update commands check,
// download and install, with the user's token.

#include <mutex>

#include <vessa/facilities.h>
#include <vessa/facilities/updater.h>

namespace vessa::facilities {

namespace {

std::mutex executable_mutex;
std::optional<std::filesystem::path> started_executable;

class UpdaterFacility final : public Facility {
public:
    std::string_view name() const override { return "updater"; }

    Result<void> initialise(AppHandle&) override {
        std::error_code ec;
        auto path = std::filesystem::canonical("/proc/self/exe", ec);
        std::lock_guard lock(executable_mutex);
        // Without it every installation fails, but the program itself runs on.
        started_executable = ec ? std::filesystem::path() : path;
        return {};
    }

    void invoke(AppHandle&, std::string_view, Invoke call, const AllowedCommand&) override {
        call.reject(call.command() + " is not offered to the page: the program checks for and installs updates itself");
    }
};

} // namespace

std::unique_ptr<Facility> updater() { return std::make_unique<UpdaterFacility>(); }

Result<updater::UpdaterBuilder> updater_builder(AppHandle& app) {
    std::filesystem::path executable;
    {
        std::lock_guard lock(executable_mutex);
        if (!started_executable)
            return Error("the updater facility is not registered");
        executable = *started_executable;
    }
    const auto& plugins = app.context().plugins;
    auto settings = plugins.is_object() && plugins.contains("updater") ? plugins["updater"] : Json::object();
    return updater::UpdaterBuilder::from_settings(settings, app.context().version, std::move(executable));
}

} // namespace vessa::facilities
