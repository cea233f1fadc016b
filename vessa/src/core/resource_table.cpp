/*
 * Hands out numeric ids for shared resources and holds each resource until its id is closed. One
 * mutex guards the map and the counter, which only rises, so closed ids are not reused.
 */
#include <vessa/resource_table.h>

#include <limits>

namespace vessa {

Result<ResourceId> ResourceTable::add(std::shared_ptr<Resource> resource) {
    if (!resource)
        return make_error("no resource to add");
    std::lock_guard lock(m_mutex);
    // The largest id is still handed out; the add after it fails.
    if (m_next > std::numeric_limits<ResourceId>::max())
        return make_error("no resource ids are left in this launch");
    const auto id = static_cast<ResourceId>(m_next++);
    m_resources.emplace(id, std::move(resource));
    return id;
}

std::shared_ptr<Resource> ResourceTable::get(ResourceId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_resources.find(id);
    // The caller's own share outlives a concurrent close().
    return it == m_resources.end() ? nullptr : it->second;
}

bool ResourceTable::close(ResourceId id) {
    std::shared_ptr<Resource> closed;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_resources.find(id);
        if (it == m_resources.end())
            return false;
        closed = std::move(it->second);
        m_resources.erase(it);
    }
    // The resource is released here, outside the lock, in case freeing it takes a while.
    return true;
}

} // namespace vessa
