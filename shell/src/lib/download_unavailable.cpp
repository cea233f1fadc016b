// Linked only while the download commands are not part of the build, so that a call still gets
// a clear refusal instead of a promise that never settles or a pretended success.

#include "commands.h"

namespace quillmere {

void download_file(vessa::AppHandle&, vessa::Invoke call) {
    call.reject("download_file is not available in this build");
}

void download_file_to_memory(vessa::AppHandle&, vessa::Invoke call) {
    call.reject("download_file_to_memory is not available in this build");
}

} // namespace quillmere
