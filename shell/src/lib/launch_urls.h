#pragma once

// Launch URLs that reach the running program: through the deep-links facility's event and
// through the arguments of a second launch. A reader link is kept in the pending slot (see
// globals.h) and emitted as "reader-deep-link"; an OAuth redirect is emitted as "oauth-callback".
// The lines these functions print on standard output are fixed texts: a URL names a book, a note
// or carries a sign-in code, so it is never printed.

#include <string>
#include <vector>

#include <vessa/app_handle.h>
#include <vessa/result.h>

namespace quillmere {

inline constexpr const char* READER_DEEP_LINK_EVENT = "reader-deep-link";
inline constexpr const char* OAUTH_CALLBACK_EVENT = "oauth-callback";

// The listener of "deep-link://new-url": the payload is a JSON array of URL strings, of which the
// first is normalised and acted on. A payload that is not such an array is dropped silently.
void handle_deep_link(vessa::AppHandle& app, const vessa::Event& event);

// The single-instance facility's callback: a second launch's arguments (program path first) and
// its working directory, delivered on the facility's listener thread. The arguments are tested
// as given, without normalising.
void on_second_instance(vessa::AppHandle& app, const std::vector<std::string>& args, const std::string& cwd);

// The application's setup hook, run once the event loop is ready and window "main" exists.
vessa::Result<void> register_deep_link_handler(vessa::AppHandle& app);

} // namespace quillmere
