#pragma once

namespace quillmere {

// The program's entry: prepares the environment, builds the application with its facilities and
// runs the event loop. Ends the process with the loop's exit code, or with status 101 when
// start-up fails.
[[noreturn]] void run(int argc, char** argv);

} // namespace quillmere
