#pragma once

// Factories of the framework's facilities, registered by the program in the order it needs.
// A facility that this build cannot offer still exists and answers its commands with a clear
// "not available" error.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/facility.h>

namespace vessa::facilities {

// A second launch's arguments (program name first) and working directory, delivered in the first
// instance on the single-instance listener thread.
using SecondInstanceCallback = std::function<void(AppHandle&, std::vector<std::string> args, std::string cwd)>;

std::unique_ptr<Facility> single_instance(SecondInstanceCallback callback);
std::unique_ptr<Facility> opener();
std::unique_ptr<Facility> sql();
std::unique_ptr<Facility> http();
std::unique_ptr<Facility> shell();
std::unique_ptr<Facility> fs();
std::unique_ptr<Facility> web_auth();
std::unique_ptr<Facility> deep_link();

enum class WindowStateFlags : unsigned {
    Size = 1 << 0,
    Position = 1 << 1,
    Maximized = 1 << 2,
    Visible = 1 << 3,
    Decorations = 1 << 4,
    Fullscreen = 1 << 5,
    All = (1 << 6) - 1,
};
std::unique_ptr<Facility> window_state(std::string filename, WindowStateFlags flags);

std::unique_ptr<Facility> updater();

} // namespace vessa::facilities
