#include "globals.h"

namespace quillmere {

// Both values are deliberately never destroyed: detached command tasks may still touch them
// while the process runs its exit handlers, and a destroyed mutex there would crash the exit.

PendingDeepLinkSlot& pending_deep_link() {
    static auto* slot = new PendingDeepLinkSlot;
    return *slot;
}

CancelledDownloadSet& cancelled_downloads() {
    static auto* set = new CancelledDownloadSet;
    return *set;
}

} // namespace quillmere
