#pragma once

// A value behind a mutex with a poison flag, for the process-wide values that commands share: an
// operation that fails while holding the lock marks it poisoned, and later operations see that.

#include <mutex>
#include <type_traits>
#include <utility>

#include <vessa/result.h>

namespace quillmere {

inline constexpr const char* POISONED_LOCK_MESSAGE = "poisoned lock: another task failed inside";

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

template <typename T>
template <typename F>
auto PoisonableMutex<T>::with_lock(F&& operation) -> vessa::Result<decltype(operation(std::declval<T&>()))> {
    using Value = decltype(operation(std::declval<T&>()));
    std::lock_guard lock(m_mutex);
    if (m_poisoned)
        return vessa::Error(POISONED_LOCK_MESSAGE);
    try {
        if constexpr (std::is_void_v<Value>) {
            operation(m_value);
            return {};
        } else {
            return vessa::Result<Value>(operation(m_value));
        }
    } catch (...) {
        // The value may be half changed; nobody may trust it after this.
        m_poisoned = true;
        throw;
    }
}

template <typename T>
bool PoisonableMutex<T>::poisoned() const {
    std::lock_guard lock(m_mutex);
    return m_poisoned;
}

template <typename T>
void PoisonableMutex<T>::poison_for_testing() {
    std::lock_guard lock(m_mutex);
    m_poisoned = true;
}

} // namespace quillmere
