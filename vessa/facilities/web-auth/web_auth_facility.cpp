// Web authentication sessions belong to phone builds; on the desktop sign-in goes through the
// system browser and the OAuth redirect, so the facility exists only to refuse its command clearly.

#include <vessa/facilities.h>

#include "unavailable.h"

namespace vessa::facilities {

std::unique_ptr<Facility> web_auth() {
    return unavailable_facility(
        "web-auth",
        "Web authentication sessions are not used on this desktop: sign-in goes through the system browser");
}

} // namespace vessa::facilities
