// Facilities not written yet: each answers its commands with a clear "not available" text so that
// the program builds and runs while they are filled in.

#include <vessa/facilities.h>

#include "unavailable.h"

namespace vessa::facilities {

namespace {
std::unique_ptr<Facility> not_yet(const char* name) {
    return unavailable_facility(name, std::string("The ") + name + " facility is not available in this build");
}
} // namespace

std::unique_ptr<Facility> http() { return not_yet("http"); }

} // namespace vessa::facilities
