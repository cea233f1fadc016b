#pragma once

// Running the build tools from the core's tests; temporary folders come from the shared fake_app.h.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fake_app.h"

namespace vessa::testing {

struct ToolRun {
    int exit_code = -1;
    std::string output; // standard output and standard error together
};

// Runs a program with arguments (no shell involved) and collects what it prints.
ToolRun run_tool(const std::string& program, const std::vector<std::string>& arguments);

} // namespace vessa::testing
