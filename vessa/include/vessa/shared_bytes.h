#pragma once

// Read-only bytes with shared ownership. A command that answers a large body and also keeps
// working with it (a book answered to the page and written into the cache) hands out handles
// to one buffer instead of copies; the buffer lives until the last handle is gone, whichever
// thread drops it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace vessa {

class SharedBytes {
public:
    SharedBytes() = default;

    // Takes the vector's bytes over without copying them.
    SharedBytes(std::vector<std::uint8_t> bytes) { // NOLINT: implicit on purpose, a vector is bytes
        auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        m_view = std::span<const std::uint8_t>(owned->data(), owned->size());
        m_owner = std::move(owned);
    }

    // Bytes inside memory that `owner` keeps alive.
    SharedBytes(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes)
        : m_owner(std::move(owner)), m_view(bytes) {}

    const std::uint8_t* data() const { return m_view.data(); }
    std::size_t size() const { return m_view.size(); }
    bool empty() const { return m_view.empty(); }
    const std::uint8_t* begin() const { return m_view.data(); }
    const std::uint8_t* end() const { return m_view.data() + m_view.size(); }
    std::span<const std::uint8_t> span() const { return m_view; }
    operator std::span<const std::uint8_t>() const { return m_view; } // NOLINT: read-only bytes
    std::vector<std::uint8_t> to_vector() const { return {begin(), end()}; }

    // Equal when the bytes are, wherever they live.
    friend bool operator==(const SharedBytes& a, const SharedBytes& b) { return a.equals(b.m_view); }
    friend bool operator==(const SharedBytes& a, const std::vector<std::uint8_t>& b) { return a.equals(b); }

private:
    bool equals(std::span<const std::uint8_t> other) const {
        return m_view.size() == other.size() && std::equal(m_view.begin(), m_view.end(), other.begin());
    }

    std::shared_ptr<const void> m_owner;
    std::span<const std::uint8_t> m_view;
};

} // namespace vessa
