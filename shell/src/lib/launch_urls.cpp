#include "launch_urls.h"

namespace quillmere {

// Classifying launch URLs, storing the pending reader link and emitting "reader-deep-link" and
// "oauth-callback" come with the sign-in and deep-link work. Until then a second launch only
// hands over its arguments, and the setup hook installs no listener.

void on_second_instance(vessa::AppHandle&, std::vector<std::string>, std::string) {}

vessa::Result<void> register_deep_link_handler(vessa::AppHandle&) { return {}; }

} // namespace quillmere
