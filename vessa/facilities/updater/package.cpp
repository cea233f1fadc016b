/*
 * Unpacks a gzip-compressed tar held in memory and returns the bytes of its one entry. libarchive
 * reads forward only, so the order is fixed: the first header, the checks on compression, name,
 * type and size, then the data, then a second header that must report the end. A failed step
 * returns through `refused`, which puts the reason behind a common prefix, with libarchive's own
 * message added where the library reported the failure. Nothing is allocated for the program until
 * its declared size has passed the cap.
 */
#include "package.h"

#include <memory>
#include <string>

#include <archive.h>
#include <archive_entry.h>

namespace vessa::updater {

namespace {

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

Error refused(std::string reason) { return Error("the update package " + std::move(reason)); }

std::string archive_error(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "it could not be read";
}

} // namespace

Result<std::vector<std::uint8_t>> unpack_program(std::span<const std::uint8_t> archive_bytes,
                                                 std::string_view program_name, std::uint64_t max_bytes) {
    // Owns the reader, so every early return below frees it.
    std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
    if (!reader)
        return Error("out of memory while opening the update package");
    archive* a = reader.get();
    // Only gzip and tar are enabled, so a zip is not recognised.
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    if (archive_read_open_memory(a, archive_bytes.data(), archive_bytes.size()) != ARCHIVE_OK)
        return refused("is not a tar.gz archive: " + archive_error(a));

    archive_entry* entry = nullptr;
    int status = archive_read_next_header(a, &entry);
    if (status == ARCHIVE_EOF)
        return refused("is empty");
    if (status != ARCHIVE_OK)
        return refused("is not a tar.gz archive: " + archive_error(a));
    // Without a gzip filter libarchive would also read a bare tar.
    if (archive_filter_count(a) < 2 || archive_filter_code(a, 0) != ARCHIVE_FILTER_GZIP)
        return refused("is not gzip-compressed");

    const char* path = archive_entry_pathname(entry);
    // The whole path must match, so "bin/quillmere" does not pass for "quillmere".
    if (!path || std::string_view(path) != program_name)
        return refused("holds \"" + std::string(path ? path : "") + "\" instead of \"" + std::string(program_name) +
                       "\"");
    // A hard link that carries data can report itself as a regular file, so the link fields are
    // checked as well as the type.
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
        return refused("holds " + std::string(program_name) + " as something other than a regular file");
    // The sign is checked before the cast, which would turn -1 into a huge unsigned size.
    if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0)
        return refused("does not give the size of " + std::string(program_name));
    auto size = static_cast<std::uint64_t>(archive_entry_size(entry));
    if (size > max_bytes)
        return refused("unpacks to more than " + std::to_string(max_bytes) + " bytes");
    if (size == 0)
        return refused("holds an empty " + std::string(program_name));

    std::vector<std::uint8_t> program(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    while (filled < program.size()) {
        // One call may give fewer bytes than asked for, hence the loop; zero before `filled`
        // reaches the declared size means the data stops early.
        auto got = archive_read_data(a, program.data() + filled, program.size() - filled);
        if (got < 0)
            return refused("is damaged: " + archive_error(a));
        if (got == 0)
            return refused("ends inside " + std::string(program_name));
        filled += static_cast<std::size_t>(got);
    }

    // Only a clean end of archive is accepted here; a second entry is refused even under the same
    // name.
    status = archive_read_next_header(a, &entry);
    if (status == ARCHIVE_OK)
        return refused("holds more than one entry");
    if (status != ARCHIVE_EOF)
        return refused("is damaged: " + archive_error(a));
    return program;
}

} // namespace vessa::updater
