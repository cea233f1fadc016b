/*
 * Turns a page's raw command request into a checked call, and a command's answer into an HTTP
 * reply. parse_call() first has check_call_head() test the method, key, origin and name in that
 * order, and reads the arguments only after all of them pass. The first failed test ends the work
 * with an error text.
 */
#include "bridge_protocol.h"

#include <vessa/scope.h>

namespace vessa::bridge {

// Differences are gathered over the whole length instead of stopping at the first one, so the time
// taken does not tell where two keys of equal length differ.
bool constant_time_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool is_app_origin_url(std::string_view url) {
    if (!url.starts_with(app_origin))
        return false;
    auto rest = url.substr(app_origin.size());
    // A matching prefix is not enough: the origin must end there or be followed by a slash. The
    // origin plus "/page" passes, the origin plus "x/page" or ":80" does not.
    return rest.empty() || rest.front() == '/';
}

namespace {

Result<Json> parse_args(std::string_view text, const std::string& name) {
    Json args = Json::object();
    if (text.empty())
        return args;
    // With exceptions turned off, bad JSON comes back as a discarded value. Empty text and null
    // both count as no arguments, while "[1]" is refused.
    args = Json::parse(text, nullptr, false);
    if (args.is_discarded())
        return make_error("arguments of " + name + " are not valid JSON");
    if (args.is_null())
        return Json(Json::object());
    if (!args.is_object())
        return make_error("arguments of " + name + " must be a JSON object");
    return args;
}

} // namespace

Result<std::string> check_call_head(const RawCall& raw, std::string_view expected_key) {
    if (raw.method != "POST")
        return make_error("command calls must be POST requests");
    if (!raw.key || !constant_time_equal(*raw.key, expected_key))
        return make_error("command call refused: missing or wrong invoke key");
    // WebKit sends no Origin with a same-origin POST on a custom scheme, but the page script asks
    // for a Referer on every call. Whichever of the two is present must name the app origin, and
    // at least one must be present, so a document of another origin is refused even with the key.
    if (!raw.origin && !raw.referer)
        return make_error("command call refused: not from the app origin");
    if ((raw.origin && !is_app_origin_url(*raw.origin)) || (raw.referer && !is_app_origin_url(*raw.referer)))
        return make_error("command call refused: not from the app origin");
    if (!raw.command || raw.command->empty())
        return make_error("command call refused: no command name");
    // Percent-encoding takes at most three characters for one byte, as in "%41" for "A", so a
    // longer text cannot decode to a permitted name. This refuses it before decoding; the exact
    // limit is tested afterwards.
    if (raw.command->size() > max_command_bytes * 3)
        return make_error("command name is longer than " + std::to_string(max_command_bytes) + " bytes");
    auto name = percent_decode(*raw.command);
    if (!name)
        return make_error("command name is not valid percent-encoded text");
    if (name->empty())
        return make_error("command call refused: no command name");
    if (name->size() > max_command_bytes)
        return make_error("command name is longer than " + std::to_string(max_command_bytes) + " bytes");
    return name.release_value();
}

Result<Call> parse_call(RawCall raw, std::string_view expected_key) {
    auto name = VESSA_TRY(check_call_head(raw, expected_key));
    // When args is present, even if empty, it carries the JSON and the body is passed on as raw
    // bytes. Otherwise the body itself is the JSON text, and the call gets no byte body.
    if (raw.args) {
        auto text = percent_decode(*raw.args);
        if (!text)
            return make_error("arguments of " + name + " are not valid percent-encoded text");
        // Parsing comes before name is moved into the Call, as the error texts still use it.
        auto args = VESSA_TRY(parse_args(*text, name));
        return Call{std::move(name), std::move(args), std::move(raw.body)};
    }
    std::string_view text(reinterpret_cast<const char*>(raw.body.data()), raw.body.size());
    auto args = VESSA_TRY(parse_args(text, name));
    return Call{std::move(name), std::move(args), std::nullopt};
}

std::string body_too_large_text(std::uint64_t limit) {
    return "command call refused: its body is larger than the " + std::to_string(limit) + " bytes a call may carry";
}

HttpAnswer encode_answer(InvokeAnswer answer) {
    HttpAnswer http;
    switch (answer.kind) {
    case InvokeAnswer::Kind::Json:
        http.content_type = "application/json";
        http.body = std::vector<std::uint8_t>(answer.json.begin(), answer.json.end());
        break;
    case InvokeAnswer::Kind::Bytes:
        http.content_type = "application/octet-stream";
        http.body = std::move(answer.bytes);
        break;
    case InvokeAnswer::Kind::Error:
        // Only an error sets the status; the other kinds keep HttpAnswer's default.
        http.status = 400;
        http.content_type = "text/plain; charset=utf-8";
        http.body = std::vector<std::uint8_t>(answer.error.begin(), answer.error.end());
        break;
    }
    return http;
}

} // namespace vessa::bridge
