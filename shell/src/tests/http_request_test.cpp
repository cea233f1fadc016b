/*
 * Checks the decoding of a JSON request into an HttpRequest and the encoding of an HttpResponse
 * into JSON text. A table drives the decoder: each row pairs a JSON text with the request it must
 * give or the exact error message, and one loop parses, decodes and compares. The encoder is
 * checked by its whole output.
 */
#include <gtest/gtest.h>

#include "http_request.h"

namespace quillmere {
namespace {

using vessa::Json;

// `error` decides which half counts: when it is null, `expected` is compared field by field,
// otherwise `expected` stays empty and is ignored.
struct DecodeCase {
    const char* name;
    const char* json;
    // Either the decoded request ...
    HttpRequest expected{};
    // ... or the decoder's detail.
    const char* error = nullptr;
};

// Array elements stand for url, method, headers and body_b64 in that order, and trailing ones may
// be left out: a single element leaves GET, no headers and no body. Null is accepted as an absent
// body but refused as a method. The body keeps its base64 text, so `aGk=` comes out as `aGk=`.
const DecodeCase DECODE_CASES[] = {
    {"one-element array is a bare GET", R"(["https://a.test/x"])", {"https://a.test/x", "GET", {}, std::nullopt}},
    {"four-element array by position",
     R"(["https://a.test/x", "POST", [["Content-Type", "text/plain"]], null])",
     {"https://a.test/x", "POST", {{"Content-Type", "text/plain"}}, std::nullopt}},
    {"array with a body", R"(["u", "PUT", [], "aGk="])", {"u", "PUT", {}, "aGk="}},
    {"object with defaults", R"({"url": "https://a.test/"})", {"https://a.test/", "GET", {}, std::nullopt}},
    {"object with an unknown member ignored",
     R"({"url": "u", "method": "HEAD", "timeout": 30})",
     {"u", "HEAD", {}, std::nullopt}},
    {"object in full, repeated header names kept in order",
     R"({"body_b64": "AA==", "headers": [["a", "1"], ["a", "2"]], "method": "DELETE", "url": "u"})",
     {"u", "DELETE", {{"a", "1"}, {"a", "2"}}, "AA=="}},
    {"object with a null body", R"({"url": "u", "body_b64": null})", {"u", "GET", {}, std::nullopt}},

    {"object without url", R"({"method": "GET"})", {}, "missing field `url`"},
    {"empty array", R"([])", {}, "invalid length 0, expected struct HttpRequest with 4 elements"},
    {"five-element array",
     R"(["u", "GET", [], null, 1])",
     {},
     "invalid length 5, expected struct HttpRequest with 4 elements"},
    {"neither object nor array", R"("https://a.test/")", {}, "invalid type: string, expected struct HttpRequest"},
    {"null request", R"(null)", {}, "invalid type: null, expected struct HttpRequest"},
    {"url of the wrong type", R"({"url": 7})", {}, "invalid type: number, expected a string"},
    {"method of the wrong type", R"(["u", null])", {}, "invalid type: null, expected a string"},
    {"header pair with one string",
     R"({"url": "u", "headers": [["Accept"]]})",
     {},
     "invalid length 1, expected fewer elements in array"},
    {"header pair with three strings",
     R"(["u", "GET", [["a", "b", "c"]]])",
     {},
     "invalid length 3, expected fewer elements in array"},
    {"header pair given as an object",
     R"({"url": "u", "headers": [{"a": "b"}]})",
     {},
     "invalid type: object, expected a tuple of size 2"},
    {"headers as a map", R"({"url": "u", "headers": {"a": "b"}})", {}, "invalid type: object, expected a sequence"},
    {"header value of the wrong type",
     R"({"url": "u", "headers": [["a", 1]]})",
     {},
     "invalid type: number, expected a string"},
    {"body of the wrong type", R"({"url": "u", "body_b64": [1]})", {}, "invalid type: array, expected a string"},
};

TEST(HttpRequestDecoder, decodes_both_forms_and_names_the_fault_of_a_bad_one) {
    for (const auto& c : DECODE_CASES) {
        SCOPED_TRACE(c.name);
        auto decoded = decode_http_request(Json::parse(c.json));
        // Rows that must fail end in this branch, before `decoded` is read as a request.
        if (c.error) {
            ASSERT_FALSE(decoded.ok());
            EXPECT_EQ(decoded.error().message, c.error);
            continue;
        }
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(decoded->url, c.expected.url);
        EXPECT_EQ(decoded->method, c.expected.method);
        EXPECT_EQ(decoded->headers, c.expected.headers);
        EXPECT_EQ(decoded->body_b64, c.expected.body_b64);
    }
}

TEST(HttpResponseEncoder, writes_status_headers_and_body_in_that_order) {
    // The repeated name shows why headers are written as pairs: an object keyed by name would keep
    // one `set-cookie`. The comparison is on text, so member order matters, and an empty body must
    // appear as an empty string, not be left out.
    HttpResponse response{204, {{"set-cookie", "a=1"}, {"set-cookie", "b=2"}}, ""};
    EXPECT_EQ(encode_http_response(response),
              R"({"status":204,"headers":[["set-cookie","a=1"],["set-cookie","b=2"]],"body_b64":""})");
}

} // namespace
} // namespace quillmere
