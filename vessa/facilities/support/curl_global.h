#pragma once

// libcurl's process-wide set-up, shared by every part of the program that makes transfers.
//
// Transfers run on threads of their own, and the process ends with those threads still running:
// nothing waits for a download or an update check when the last window closes. The TLS library
// would by default tear its global state down from an exit handler, under a handshake still in
// progress on another thread, so the set-up keeps that state until the process image is gone.

namespace vessa::facilities {

// Initialises libcurl (and the TLS library beneath it) once for the process; every later call
// answers the first one's outcome. Safe to call from any thread.
bool curl_ready();

} // namespace vessa::facilities
