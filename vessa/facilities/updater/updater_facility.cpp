// The updater facility is registered so that its commands answer; the program's own update
// commands build what they need per call, and this facility offers nothing of its own yet.

#include <vessa/facilities.h>

#include "unavailable.h"

namespace vessa::facilities {

std::unique_ptr<Facility> updater() {
    return unavailable_facility("updater", "The updater facility is not available in this build");
}

} // namespace vessa::facilities
