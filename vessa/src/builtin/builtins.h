#pragma once

// The framework's own facilities, registered by the framework before the program's: app, event,
// path, window and resources.

#include <memory>
#include <vector>

#include <vessa/facility.h>

namespace vessa::builtin {

std::unique_ptr<Facility> app();
std::unique_ptr<Facility> event();
std::unique_ptr<Facility> path();
std::unique_ptr<Facility> window();
std::unique_ptr<Facility> resources();

std::vector<std::unique_ptr<Facility>> facilities();

} // namespace vessa::builtin
