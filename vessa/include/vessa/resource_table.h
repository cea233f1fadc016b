#pragma once

// Resources that facilities hand to the page by number: open files, line readers. One table serves
// the whole launch, so that "plugin:resources|close" frees a resource whichever facility made it,
// and an id is never given out twice, so that a stale id can never reach a newer resource. Every
// method is safe to call from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include <vessa/result.h>

namespace vessa {

// Base of every resource. Its destructor frees what it holds; it runs when the table has closed
// the id and the last command that was using the resource has let go of it.
class Resource {
public:
    virtual ~Resource() = default;
};

using ResourceId = std::uint32_t;

class ResourceTable {
public:
    // Adds a resource under a fresh id (ids start at 1). Fails only when every id has been used.
    Result<ResourceId> add(std::shared_ptr<Resource> resource);
    // The resource of an id, or null for an id that is unknown or closed.
    std::shared_ptr<Resource> get(ResourceId id) const;
    // The same, only when the resource is a T: a facility never gets another facility's resource.
    template <typename T>
    std::shared_ptr<T> get_as(ResourceId id) const {
        return std::dynamic_pointer_cast<T>(get(id));
    }
    // Removes the id from the table. False when it was unknown or closed already.
    bool close(ResourceId id);

private:
    mutable std::mutex m_mutex;
    std::map<ResourceId, std::shared_ptr<Resource>> m_resources;
    std::uint64_t m_next = 1;
};

} // namespace vessa
