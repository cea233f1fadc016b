# Writes a C++ source that returns the compiled page script. Called as
#   cmake -DINPUT=bridge.js -DOUTPUT=page_script.cpp -P embed_script.cmake
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE "${OUTPUT}" "// Generated from vessa/js/bridge.ts; do not edit.\n#include \"page_script.h\"\n\nnamespace vessa::gtk {\n\nnamespace {\nconst char script[] = {${bytes}};\n}\n\nstd::string_view bridge_script() { return {script, ${byte_count}}; }\n\n} // namespace vessa::gtk\n")
