/*
 * Builds a facility that holds nothing but its name and a reason. `invoke` ignores the command,
 * its scope and the application, and rejects the call at once with that reason.
 */
#include "unavailable.h"

namespace vessa::facilities {

namespace {

class UnavailableFacility final : public Facility {
public:
    UnavailableFacility(std::string name, std::string reason) : m_name(std::move(name)), m_reason(std::move(reason)) {}

    std::string_view name() const override { return m_name; }

    void invoke(AppHandle&, std::string_view, Invoke call, const AllowedCommand&) override { call.reject(m_reason); }

private:
    std::string m_name;
    std::string m_reason;
};

} // namespace

std::unique_ptr<Facility> unavailable_facility(std::string name, std::string reason) {
    return std::make_unique<UnavailableFacility>(std::move(name), std::move(reason));
}

} // namespace vessa::facilities
