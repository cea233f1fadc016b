#pragma once

// The process-wide set of download ids asked to stop: cancel_download inserts into it and the
// download loops test it before every read. Each function holds the set's lock for one operation.
// A poisoned set disables cancelling: nothing counts as cancelled and nothing is removed, so the
// download runs to its end.

#include <string>
#include <unordered_set>

#include "poisonable_mutex.h"

namespace quillmere {

using CancelledDownloadSet = PoisonableMutex<std::unordered_set<std::string>>;

// Created on first use, living until the process ends.
CancelledDownloadSet& cancelled_downloads();

// Whether a cancel was asked for `id`; the id stays in the set.
bool cancel_requested(const std::string& id);
// Like cancel_requested, but also removes the id when it was there.
bool take_cancel_request(const std::string& id);
// Removes `id`, which is usually absent.
void forget_cancel_request(const std::string& id);

} // namespace quillmere
