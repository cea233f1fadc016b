#pragma once

// The work of vessa-gen-context without its files: build settings substituted into the
// configuration, permissions resolved against the facilities' catalogues, and the context document
// that the generated source carries.

#include <map>
#include <string>
#include <vector>

#include <vessa/json.h>
#include <vessa/result.h>

namespace vessa::tools {

// A parsed JSON input together with the name of the file it came from, for the error messages.
struct Source {
    std::string name;
    Json json;
};

// Replaces every "${NAME}" inside the strings of `value` with the build setting NAME. A name
// without a setting is an error naming it; the values themselves never appear in an error.
Result<Json> substitute_settings(const Json& value, const std::map<std::string, std::string>& settings);

// The context document read by vessa::context_from_json.
Result<Json> build_context_document(const Json& config, const std::vector<Source>& capabilities,
                                    const std::vector<Source>& catalogues);

} // namespace vessa::tools
