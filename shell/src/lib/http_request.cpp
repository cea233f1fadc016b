#include "http_request.h"

#include <array>
#include <string_view>

namespace quillmere {

namespace {

using vessa::Error;
using vessa::Json;
using vessa::Result;

constexpr std::string_view EXPECTED_REQUEST = "struct HttpRequest with 4 elements";
constexpr std::size_t REQUEST_FIELD_COUNT = 4;

// The decoder's messages follow the usual wording of serialisation errors, so the page sees the
// same kind of detail for every command.
Error invalid_type(const Json& value, std::string_view expected) {
    std::string text = "invalid type: ";
    text.append(value.type_name()).append(", expected ").append(expected);
    return Error(std::move(text));
}

Error invalid_length(std::size_t length, std::string_view expected) {
    return Error("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

Result<std::string> read_string(const Json& value) {
    if (!value.is_string())
        return invalid_type(value, "a string");
    return value.get<std::string>();
}

Result<std::optional<std::string>> read_optional_string(const Json& value) {
    if (value.is_null())
        return std::optional<std::string>{};
    return std::optional<std::string>(VESSA_TRY(read_string(value)));
}

Result<std::vector<HeaderPair>> read_headers(const Json& value) {
    if (!value.is_array())
        return invalid_type(value, "a sequence");
    std::vector<HeaderPair> headers;
    headers.reserve(value.size());
    for (const auto& pair : value) {
        if (!pair.is_array())
            return invalid_type(pair, "a tuple of size 2");
        if (pair.size() != 2)
            return invalid_length(pair.size(), "fewer elements in array");
        headers.emplace_back(VESSA_TRY(read_string(pair[0])), VESSA_TRY(read_string(pair[1])));
    }
    return headers;
}

Result<HttpRequest> decode_array(const Json& value) {
    if (value.empty() || value.size() > REQUEST_FIELD_COUNT)
        return invalid_length(value.size(), EXPECTED_REQUEST);
    HttpRequest request;
    request.url = VESSA_TRY(read_string(value[0]));
    if (value.size() > 1)
        request.method = VESSA_TRY(read_string(value[1]));
    if (value.size() > 2)
        request.headers = VESSA_TRY(read_headers(value[2]));
    if (value.size() > 3)
        request.body_b64 = VESSA_TRY(read_optional_string(value[3]));
    return request;
}

Result<HttpRequest> decode_object(const Json& value) {
    HttpRequest request;
    auto url = value.find("url");
    if (url == value.end())
        return Error("missing field `url`");
    request.url = VESSA_TRY(read_string(*url));
    if (auto method = value.find("method"); method != value.end())
        request.method = VESSA_TRY(read_string(*method));
    if (auto headers = value.find("headers"); headers != value.end())
        request.headers = VESSA_TRY(read_headers(*headers));
    if (auto body = value.find("body_b64"); body != value.end())
        request.body_b64 = VESSA_TRY(read_optional_string(*body));
    return request;
}

} // namespace

Result<HttpRequest> decode_http_request(const Json& value) {
    if (value.is_array())
        return decode_array(value);
    if (value.is_object())
        return decode_object(value);
    return invalid_type(value, "struct HttpRequest");
}

std::string encode_http_response(const HttpResponse& response) {
    // The page gets status, headers and body_b64 in this order; the default JSON object would sort
    // its members by name, so an ordered one is used.
    nlohmann::ordered_json headers = nlohmann::ordered_json::array();
    for (const auto& [name, value] : response.headers)
        headers.push_back({name, value});
    nlohmann::ordered_json body;
    body["status"] = response.status;
    body["headers"] = std::move(headers);
    body["body_b64"] = response.body_b64;
    return body.dump();
}

} // namespace quillmere
