// The single-instance facility, the first one to initialise: a second launch of the same user
// hands its arguments and working directory to the running instance and exits with status 0
// before anything else of it starts. Trouble with the folder, the lock or the socket never stops
// start-up; the program then simply runs without the hand-over.

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include <vessa/facilities.h>

#include "single_instance.h"

namespace vessa::facilities {

namespace {

class SingleInstanceFacility final : public Facility {
public:
    explicit SingleInstanceFacility(SecondInstanceCallback callback) : m_callback(std::move(callback)) {}

    std::string_view name() const override { return "single-instance"; }

    Result<void> initialise(AppHandle& app) override {
        single::Handover self{app.launch_args(), current_directory()};
        auto role = single::elect(
            app.paths().runtime, app.context().identifier, self,
            [this, &app](single::Handover h) { m_callback(app, std::move(h.args), std::move(h.cwd)); }, m_listener);
        if (!role) {
            std::cerr << "[single-instance] " << role.error().message
                      << "; starting without the single-instance check\n";
            return {};
        }
        if (*role == single::Role::HandedOver) {
            std::fflush(stdout);
            std::exit(0);
        }
        if (*role == single::Role::Alone)
            std::cerr << "[single-instance] the running instance did not answer; starting another one\n";
        return {};
    }

    void invoke(AppHandle&, std::string_view, Invoke call, const AllowedCommand&) override {
        call.reject(not_found(call.command()));
    }

private:
    static std::string current_directory() {
        char buffer[4096];
        return ::getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
    }

    SecondInstanceCallback m_callback;
    std::unique_ptr<single::Listener> m_listener;
};

} // namespace

std::unique_ptr<Facility> single_instance(SecondInstanceCallback callback) {
    return std::make_unique<SingleInstanceFacility>(std::move(callback));
}

} // namespace vessa::facilities
