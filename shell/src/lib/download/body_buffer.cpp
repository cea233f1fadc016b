/*
 * Collects a body of known or unknown length in one contiguous anonymous mapping. The constructor
 * tries to map the announced length up front, append copies bytes behind those already there and
 * has grow enlarge the mapping when they do not fit, and share finally hands the whole buffer to
 * reference-counted read-only handles. The object owns the mapping and unmaps it on destruction.
 */
#include "body_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillmere {

namespace {

// The smallest mapping grow makes, 1 MiB.
constexpr std::size_t FIRST_CAPACITY = 1 << 20;

void* map_anonymous(std::size_t length) {
    void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void prefer_huge_pages(void* memory, std::size_t length) {
    // Only advice: without transparent huge pages the memory works the same, page by page.
    (void)::madvise(memory, length, MADV_HUGEPAGE);
}

} // namespace

BodyBuffer::BodyBuffer(std::optional<std::uint64_t> announced_length) {
    // A length beyond the address space cannot be reserved; such a body starts small and grows
    // like one of unknown length for as long as bytes come.
    if (announced_length && *announced_length > 0 && *announced_length <= std::numeric_limits<std::size_t>::max() / 2) {
        auto length = static_cast<std::size_t>(*announced_length);
        // A failed reservation is not reported: the buffer stays empty with capacity 0, and the
        // first append that brings bytes tries again through grow.
        if (void* memory = map_anonymous(length)) {
            m_data = static_cast<std::uint8_t*>(memory);
            m_capacity = length;
            prefer_huge_pages(memory, length);
        }
    }
}

BodyBuffer::~BodyBuffer() {
    if (m_data)
        ::munmap(m_data, m_capacity);
}

bool BodyBuffer::grow(std::size_t needed) {
    // Doubling keeps the number of remappings small. From 1 MiB, one byte too many gives 2 MiB,
    // whereas a need of 3 MiB gives exactly 3 MiB.
    std::size_t capacity = std::max({needed, FIRST_CAPACITY, m_capacity * 2});
    // The mapping may move to another address, so earlier pointers into it are void after a
    // growth. On failure the old mapping and the members stay unchanged, and the destructor can
    // still unmap them.
    void* memory = m_data ? ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE) : map_anonymous(capacity);
    if (!memory || memory == MAP_FAILED)
        return false;
    m_data = static_cast<std::uint8_t*>(memory);
    m_capacity = capacity;
    prefer_huge_pages(memory, capacity);
    return true;
}

vessa::Result<void> BodyBuffer::append(std::span<const std::uint8_t> bytes) {
    // Tested by subtraction, since the sum in the next test could otherwise wrap round and look
    // small enough to fit.
    if (bytes.size() > std::numeric_limits<std::size_t>::max() - m_size)
        return vessa::Error("out of memory");
    if (m_size + bytes.size() > m_capacity && !grow(m_size + bytes.size()))
        return vessa::Error("out of memory");
    // With no bytes, m_data may still be null, and memcpy must not be given a null pointer even
    // for a length of zero.
    if (!bytes.empty())
        std::memcpy(m_data + m_size, bytes.data(), bytes.size());
    m_size += bytes.size();
    return {};
}

vessa::SharedBytes BodyBuffer::share(std::unique_ptr<BodyBuffer> buffer) {
    std::shared_ptr<const BodyBuffer> owner(std::move(buffer));
    // The view is taken before owner is moved away. It stays valid because the buffer object and
    // its mapping stay where they are, and the handle keeps them alive.
    std::span<const std::uint8_t> view(owner->m_data, owner->m_size);
    return vessa::SharedBytes(std::move(owner), view);
}

} // namespace quillmere
