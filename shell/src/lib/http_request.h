#pragma once

// The argument and the result of app_fetch, the proxy-aware HTTP transport.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <vessa/json.h>
#include <vessa/result.h>

namespace quillmere {

using HeaderPair = std::pair<std::string, std::string>;

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::vector<HeaderPair> headers;
    std::optional<std::string> body_b64; // standard Base64, padded
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::vector<HeaderPair> headers; // in the order received; a name may repeat
    std::string body_b64;
};

// Reads a request from either form: an object with `url` (required), `method`, `headers` and
// `body_b64`, other keys ignored; or an array of one to four of those values by position. The
// error is the decoder's detail, which the caller puts into the invalid-args text.
//
// A key given twice in the object form is an error, but the command bridge hands over arguments
// already parsed, and the JSON parser keeps only the last of two equal keys; a duplicate can
// therefore only be seen in an object built with both keys, which cannot come from the page.
vessa::Result<HttpRequest> decode_http_request(const vessa::Json& value);

// The answer's JSON text, members in the order status, headers, body_b64.
std::string encode_http_response(const HttpResponse& response);

} // namespace quillmere
