#pragma once

// Helpers shared by the core's tests: temporary folders and running the build tools.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vessa::testing {

// A fresh folder under the temporary folder, removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes a file below the folder, creating its parent folders.
    std::filesystem::path write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path m_path;
};

struct ToolRun {
    int exit_code = -1;
    std::string output;  // standard output and standard error together
};

// Runs a program with arguments (no shell involved) and collects what it prints.
ToolRun run_tool(const std::string& program, const std::vector<std::string>& arguments);

} // namespace vessa::testing
