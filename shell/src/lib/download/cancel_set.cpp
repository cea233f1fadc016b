#include "cancel_set.h"

namespace quillmere {

CancelledDownloadSet& cancelled_downloads() {
    // Deliberately never destroyed: detached download tasks may still test it while the process
    // runs its exit handlers, and a destroyed mutex there would crash the exit.
    static auto* set = new CancelledDownloadSet;
    return *set;
}

bool cancel_requested(const std::string& id) {
    auto found = cancelled_downloads().with_lock([&](auto& ids) { return !ids.empty() && ids.contains(id); });
    return found.ok() && found.value();
}

bool take_cancel_request(const std::string& id) {
    auto found = cancelled_downloads().with_lock([&](auto& ids) { return ids.erase(id) > 0; });
    return found.ok() && found.value();
}

void forget_cancel_request(const std::string& id) {
    // A poisoned set keeps the id; it is unique to this download and can stop nothing else.
    (void)cancelled_downloads().with_lock([&](auto& ids) { ids.erase(id); });
}

} // namespace quillmere
