#include "globals.h"

namespace quillmere {

PendingDeepLinkSlot& pending_deep_link() {
    // Deliberately never destroyed: detached command tasks may still touch it while the process
    // runs its exit handlers, and a destroyed mutex there would crash the exit.
    static auto* slot = new PendingDeepLinkSlot;
    return *slot;
}

} // namespace quillmere
