#pragma once

// The downloads' side of the process-wide set of cancelled download ids. Each function holds the
// set's lock for one operation. A poisoned set disables cancelling: nothing counts as cancelled
// and nothing is removed, so the download runs to its end.

#include <string>

namespace quillmere {

// Whether a cancel was asked for `id`; the id stays in the set.
bool cancel_requested(const std::string& id);
// Like cancel_requested, but also removes the id when it was there.
bool take_cancel_request(const std::string& id);
// Removes `id`, which is usually absent.
void forget_cancel_request(const std::string& id);

} // namespace quillmere
