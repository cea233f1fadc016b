#pragma once

// A facility that exists so that its commands answer a clear error instead of "not found": used
// for facilities this build does not offer and for commands a facility deliberately refuses.

#include <memory>
#include <string>

#include <vessa/facility.h>

namespace vessa::facilities {

// Every command of the facility rejects with "{reason}" (for instance "The updater is not
// available in this build").
std::unique_ptr<Facility> unavailable_facility(std::string name, std::string reason);

} // namespace vessa::facilities
