#pragma once

// The program's pending reader link, shared by the launch-URL handlers and the dispatcher. The
// download commands' cancel set lives with them (cancel_set.h). A lock is held for one operation
// only, and the two are never held together.

#include <optional>
#include <string>

#include "poisonable_mutex.h"

namespace quillmere {

using PendingDeepLinkSlot = PoisonableMutex<std::optional<std::string>>;

// Created on first use, living until the process ends.
PendingDeepLinkSlot& pending_deep_link();

} // namespace quillmere
