#pragma once

// A cache file that appears under its name only when it is complete. The bytes go to a hidden
// temporary file in the same folder, which commit() flushes and renames into place; a file that
// is dropped before commit() is removed. The page takes any file present in the cache folder for
// a complete copy, so a half-written file must never carry the final name.

#include <cstdint>
#include <filesystem>
#include <span>

#include <vessa/result.h>

namespace quillmere {

class PartialFile {
public:
    // Creates the temporary file beside `final_path`, with mode 0666 before the umask. The
    // error is the system's text.
    static vessa::Result<PartialFile> create(const std::filesystem::path& final_path);

    PartialFile(PartialFile&& other) noexcept;
    PartialFile& operator=(PartialFile&&) = delete;
    PartialFile(const PartialFile&) = delete;
    ~PartialFile();

    vessa::Result<void> write(std::span<const std::uint8_t> bytes);
    // Flushes the bytes to disk and gives the file its final name, replacing any older copy.
    vessa::Result<void> commit();
    // Removes the temporary file now.
    void discard();

    const std::filesystem::path& temporary_path() const { return m_temporary; }

private:
    PartialFile(int fd, std::filesystem::path temporary, std::filesystem::path final_path);

    int m_fd = -1;
    std::filesystem::path m_temporary;
    std::filesystem::path m_final;
};

} // namespace quillmere
