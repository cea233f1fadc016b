#pragma once

// The in-memory body of a book download, in anonymous memory of its own. Room for the announced
// length is reserved as address space only, so the body is assembled in place without ever being
// moved, and a server that announces more than it sends costs nothing. The memory is asked to be
// backed by huge pages, so that filling it takes one page fault per 2 MiB rather than per 4 KiB.
// A body without a length, or longer than announced, grows the mapping: the kernel moves page
// tables, never the bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <vessa/result.h>
#include <vessa/shared_bytes.h>

namespace quillmere {

class BodyBuffer {
public:
    explicit BodyBuffer(std::optional<std::uint64_t> announced_length);
    ~BodyBuffer();
    BodyBuffer(const BodyBuffer&) = delete;
    BodyBuffer& operator=(const BodyBuffer&) = delete;

    // Fails only when the memory cannot be had.
    vessa::Result<void> append(std::span<const std::uint8_t> bytes);
    std::size_t size() const { return m_size; }

    // The bytes, read-only from here on, shared by everyone who holds a handle; the memory goes
    // with the last handle.
    static vessa::SharedBytes share(std::unique_ptr<BodyBuffer> buffer);

private:
    bool grow(std::size_t needed);

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace quillmere
