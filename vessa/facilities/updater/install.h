#pragma once

// Putting the new program in place of the running one. In a folder the user may write, a new
// file beside the program is written, flushed to disk, made 0755 and renamed over the old one, so
// that the path names either the old program or the whole new one. In a folder the user may not
// write (a system-wide installation), an administrator is asked through pkexec to do the same with
// the verified bytes handed over on standard input: nothing the user could change after the
// check is ever read by root, and no file of the user's is moved into root's folder.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <vessa/facilities/updater.h>
#include <vessa/result.h>

namespace vessa::updater {

// The script root runs; the target path is its only argument ($1).
extern const char* const elevated_install_script;
// The command line the elevation runner is given for `target`.
std::vector<std::string> elevated_install_command(const std::filesystem::path& target);

// The text every failed administrator step carries, which the update dialog recognises.
inline constexpr std::string_view move_into_place_failure = "Failed to move the new app into place";

Result<void> install_program(const std::filesystem::path& target, std::span<const std::uint8_t> program,
                             ElevationRunner& elevation);

} // namespace vessa::updater
