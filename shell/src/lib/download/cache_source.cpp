/*
 * Ties a finished cache file to the URL it came from by means of a small record file holding the
 * bare URL. commit_cache_file drops the old record, commits the download and then writes the new
 * record through a second PartialFile, so the record too gets its name only when complete.
 */
#include "cache_source.h"

#include <span>

namespace quillmere {

std::filesystem::path cache_source_path(const std::filesystem::path& cache_file) {
    return cache_file.parent_path() / ".sources" / cache_file.filename();
}

vessa::Result<void> commit_cache_file(PartialFile& file, const std::filesystem::path& cache_file,
                                      std::string_view url) {
    const auto record = cache_source_path(cache_file);
    std::error_code ec;
    std::filesystem::remove(record, ec);
    VESSA_TRY(file.commit());
    std::filesystem::create_directories(record.parent_path(), ec);
    auto written = PartialFile::create(record);
    // Failures from here on come after file.commit(), so the caller sees an error although the
    // cache file is already committed.
    if (!written.ok())
        return vessa::Error("the file's source could not be recorded: " + written.error().message);
    auto source = written.release_value();
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(url.data()), url.size());
    if (auto done = source.write(bytes); !done.ok())
        return vessa::Error("the file's source could not be recorded: " + done.error().message);
    if (auto done = source.commit(); !done.ok())
        return vessa::Error("the file's source could not be recorded: " + done.error().message);
    return {};
}

} // namespace quillmere
