#pragma once

// The command bridge's wire form, shared by every back end. A call is a POST to
// "vessa://localhost/__vessa__/invoke" with three parts:
//   - header "Vessa-Invoke-Key": the per-launch key (20 characters of Z85),
//   - header "Vessa-Command": the command name, percent-encoded UTF-8,
//   - body: the argument object as JSON text (an empty body means no arguments).
// A call with a raw body (an upload, a file's contents) sends the bytes as an
// application/octet-stream body instead and its argument object, as percent-encoded JSON text, in
// the header "Vessa-Args"; that header's presence is what marks the form. The header
// "Vessa-Body-Length" gives the raw body's length in bytes (the scheme's requests carry no
// Content-Length), so that the back end can hold it in one buffer of that size as it arrives.
// The answer is one HTTP response: 200 with application/json (the promise resolves with the parsed
// value), 200 with application/octet-stream (an ArrayBuffer), or 400 with text/plain whose body is
// the rejection text. The back end only carries these bytes; the checks live here.
// A large raw answer may instead come as 200 with an empty body and the header "Vessa-Answer-Url":
// the page fetches the bytes from that one-time address (with the invoke key in the key header)
// and the promise resolves with them as an ArrayBuffer all the same.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vessa/invoke.h>
#include <vessa/json.h>
#include <vessa/result.h>
#include <vessa/shared_bytes.h>

namespace vessa::bridge {

inline constexpr std::string_view app_scheme = "vessa";
inline constexpr std::string_view app_origin = "vessa://localhost";
inline constexpr std::string_view invoke_path = "/__vessa__/invoke";
inline constexpr std::string_view key_header = "Vessa-Invoke-Key";
inline constexpr std::string_view command_header = "Vessa-Command";
inline constexpr std::string_view args_header = "Vessa-Args";
inline constexpr std::string_view body_length_header = "Vessa-Body-Length";
inline constexpr std::size_t max_command_bytes = 256;
inline constexpr std::string_view answer_url_header = "Vessa-Answer-Url";
// Raw answers from this size on travel by their one-time address when the back end has one;
// smaller ones are quicker on the scheme, which needs no second request.
inline constexpr std::size_t answer_by_address_min_bytes = 1024 * 1024;

// What the back end read off one request of the app scheme.
struct RawCall {
    std::string method;
    std::optional<std::string> key;
    std::optional<std::string> command; // still percent-encoded
    std::optional<std::string> origin;
    std::optional<std::string> referer;
    std::optional<std::string> args; // the raw-body form's arguments, still percent-encoded
    std::vector<std::uint8_t> body;
};

struct Call {
    std::string command;
    Json args;
    std::optional<std::vector<std::uint8_t>> raw_body; // set for the raw-body form only
};

// Compares two texts in time that depends only on their lengths, so that a caller cannot learn
// the key a character at a time from how long a refusal takes.
bool constant_time_equal(std::string_view a, std::string_view b);

// True when a URL (an Origin or Referer value) belongs to the app origin.
bool is_app_origin_url(std::string_view url);

// Checks what the request's head says (method, key, origin and command name) and answers the
// decoded command name. The back end calls it before it reads any of the body, so that a caller
// without the key never gets a body buffered.
Result<std::string> check_call_head(const RawCall& raw, std::string_view expected_key);

// Checks the head as above, then reads the arguments. Takes the request by value so that a raw
// body moves into the call without a copy.
Result<Call> parse_call(RawCall raw, std::string_view expected_key);

// The refusal of a body longer than the application allows.
std::string body_too_large_text(std::uint64_t limit);

struct HttpAnswer {
    int status = 200;
    std::string content_type;
    SharedBytes body;
};

HttpAnswer encode_answer(InvokeAnswer answer);

} // namespace vessa::bridge
