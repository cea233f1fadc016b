#pragma once

// The release manifest the update endpoint answers with:
//   {"version": "6.2.0", "notes": "...", "pub_date": "2025-03-05T08:07:09Z",
//    "url": "https://.../quillmere-6.2.0.tar.gz", "signature": "<the .minisig text>"}
// "notes" and "pub_date" may be absent or null; everything else is required.

#include <optional>
#include <string>
#include <string_view>

#include <vessa/result.h>

#include "release_date.h"
#include "semver.h"

namespace vessa::updater {

struct Release {
    Version version;
    std::optional<std::string> notes;
    std::optional<ReleaseDate> pub_date;
    std::string url;
    std::string signature;
};

Result<Release> parse_manifest(std::string_view text);

} // namespace vessa::updater
