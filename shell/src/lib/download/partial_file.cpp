#include "partial_file.h"

#include <atomic>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace quillmere {

namespace {

vessa::Error system_error(int code) {
    return vessa::Error(std::error_code(code, std::generic_category()).message() + " (os error " +
                        std::to_string(code) + ")");
}

// A short name of its own rather than one derived from the final name, so that a final name
// near the length limit still gets a temporary file, and no page-made name can equal it.
std::filesystem::path temporary_beside(const std::filesystem::path& final_path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    std::string name = ".download-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                       std::to_string(random() % 1000000) + ".part";
    return final_path.parent_path() / name;
}

} // namespace

PartialFile::PartialFile(int fd, std::filesystem::path temporary, std::filesystem::path final_path)
    : m_fd(fd), m_temporary(std::move(temporary)), m_final(std::move(final_path)) {}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_temporary(std::move(other.m_temporary)),
      m_final(std::move(other.m_final)) {
    other.m_temporary.clear();
}

PartialFile::~PartialFile() { discard(); }

vessa::Result<PartialFile> PartialFile::create(const std::filesystem::path& final_path) {
    // open() would silently cut the name at a NUL byte and write to another file.
    if (final_path.native().find('\0') != std::string::npos)
        return system_error(EINVAL);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto temporary = temporary_beside(final_path);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return PartialFile(fd, std::move(temporary), final_path);
        if (errno != EEXIST)
            return system_error(errno);
    }
    return system_error(EEXIST);
}

vessa::Result<void> PartialFile::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return system_error(errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

vessa::Result<void> PartialFile::commit() {
    // Without the flush a crash soon after the rename could leave an empty or short file under
    // the final name.
    if (::fsync(m_fd) != 0)
        return system_error(errno);
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        return system_error(errno);
    if (::rename(m_temporary.c_str(), m_final.c_str()) != 0)
        return system_error(errno);
    m_temporary.clear();
    return {};
}

void PartialFile::discard() {
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace quillmere
