#pragma once

// The two process-wide values shared between commands. Each is a mutex with a poison flag: an
// operation that fails while holding the lock marks it poisoned, and later operations see that.
// A lock is held for one operation only, and the two are never held together.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include <vessa/result.h>

namespace quillmere {

template <typename T>
class PoisonableMutex {
public:
    // Runs `operation` on the value under the lock. An exception escaping it poisons the mutex and
    // is rethrown. Fails without running when the mutex is already poisoned.
    template <typename F>
    auto with_lock(F&& operation) -> vessa::Result<decltype(operation(std::declval<T&>()))>;

    bool poisoned() const;
    void poison_for_testing();

private:
    mutable std::mutex m_mutex;
    bool m_poisoned = false;
    T m_value{};
};

using PendingDeepLinkSlot = PoisonableMutex<std::optional<std::string>>;
using CancelledDownloadSet = PoisonableMutex<std::unordered_set<std::string>>;

// Created on first use, living until the process ends.
PendingDeepLinkSlot& pending_deep_link();
CancelledDownloadSet& cancelled_downloads();

inline constexpr const char* POISONED_LOCK_MESSAGE = "poisoned lock: another task failed inside";

} // namespace quillmere
