/*
 * Tests both ends of a command call over the bridge: parse_call, which checks a raw request and
 * turns it into a command with arguments, and encode_answer, which turns an answer into a status,
 * a content type and a body. The parsing tests start from good_call, a request that passes, and
 * change only what they are about, so a refusal can be traced to that change. Arguments come from
 * the JSON body or, in the raw-body form, from the args field, and both forms are tested. The
 * comparison used for secret texts is tested on its own at the end.
 */
#include <gtest/gtest.h>

#include "../../src/core/bridge_protocol.h"

namespace vessa::bridge {
namespace {

// The refused keys in the table below are made from this one: the first differs only in the case
// of the last letter, the second is its first ten characters.
constexpr std::string_view key = "0123456789abcdefghij";

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The escaped command decodes to "plugin:window|title", the name that the messages below carry.
// `args` stays unset, which makes this a JSON call.
RawCall good_call() {
    RawCall raw;
    raw.method = "POST";
    raw.key = std::string(key);
    raw.command = "plugin%3Awindow%7Ctitle";
    raw.origin = "vessa://localhost";
    raw.referer = "vessa://localhost/index.html";
    raw.body = bytes(R"({"a": 1})");
    return raw;
}

TEST(BridgeProtocol, AcceptsAWellFormedCallAndDecodesItsNameOnce) {
    auto raw = good_call();
    raw.command = "name%2541"; // "%41" must stay as it is after one decoding
    auto call = parse_call(raw, key);
    ASSERT_TRUE(call.ok()) << call.error().message;
    // "%25" became "%"; a second decoding would turn the rest into "nameA".
    EXPECT_EQ(call->command, "name%41");
    EXPECT_EQ(call->args, (Json{{"a", 1}}));

    // An empty body means no arguments and gives an empty object, although empty text is not valid
    // JSON.
    raw.body.clear();
    EXPECT_EQ(parse_call(raw, key)->args, Json::object());

    // WebKit leaves out the Origin of same-origin calls; the Referer alone suffices then.
    raw.origin.reset();
    EXPECT_TRUE(parse_call(raw, key).ok());
}

TEST(BridgeProtocol, RefusesCallsThatFailAnyCheck) {
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own change and the table can stay constant.
        void (*spoil)(RawCall&);
        const char* message;
    };
    // The messages are compared in full, so a change of wording in parse_call has to be made here
    // too. From the bad JSON rows on, the name in a message is the decoded one. The look-alike
    // origin shows that the origin has to match as a whole and not just at its start.
    const Case cases[] = {
        {"no key", [](RawCall& r) { r.key.reset(); }, "command call refused: missing or wrong invoke key"},
        {"wrong key", [](RawCall& r) { r.key = "0123456789abcdefghiJ"; },
         "command call refused: missing or wrong invoke key"},
        {"key prefix", [](RawCall& r) { r.key = "0123456789"; }, "command call refused: missing or wrong invoke key"},
        {"GET", [](RawCall& r) { r.method = "GET"; }, "command calls must be POST requests"},
        {"neither origin nor referer",
         [](RawCall& r) {
             r.origin.reset();
             r.referer.reset();
         },
         "command call refused: not from the app origin"},
        {"other origin", [](RawCall& r) { r.origin = "https://example.com"; },
         "command call refused: not from the app origin"},
        {"look-alike origin", [](RawCall& r) { r.origin = "vessa://localhost.evil"; },
         "command call refused: not from the app origin"},
        {"other referer", [](RawCall& r) { r.referer = "asset://localhost/x"; },
         "command call refused: not from the app origin"},
        {"no name", [](RawCall& r) { r.command = ""; }, "command call refused: no command name"},
        {"long name", [](RawCall& r) { r.command = std::string(257, 'a'); }, "command name is longer than 256 bytes"},
        {"bad escape", [](RawCall& r) { r.command = "a%zz"; }, "command name is not valid percent-encoded text"},
        {"bad JSON", [](RawCall& r) { r.body = bytes("{\"a\":"); },
         "arguments of plugin:window|title are not valid JSON"},
        {"array args", [](RawCall& r) { r.body = bytes("[1]"); },
         "arguments of plugin:window|title must be a JSON object"},
        // The raw-body form passes the same checks; only its arguments come from elsewhere.
        {"raw form without key",
         [](RawCall& r) {
             r.args = "%7B%7D";
             r.key.reset();
         },
         "command call refused: missing or wrong invoke key"},
        {"raw form from another origin",
         [](RawCall& r) {
             r.args = "%7B%7D";
             r.origin = "https://example.com";
         },
         "command call refused: not from the app origin"},
        {"raw form with a long name",
         [](RawCall& r) {
             r.args = "%7B%7D";
             r.command = std::string(257, 'a');
         },
         "command name is longer than 256 bytes"},
        {"raw form, bad escape in the arguments", [](RawCall& r) { r.args = "%7B%zz"; },
         "arguments of plugin:window|title are not valid percent-encoded text"},
        {"raw form, bad JSON in the arguments", [](RawCall& r) { r.args = "%7B"; },
         "arguments of plugin:window|title are not valid JSON"},
        {"raw form, array arguments", [](RawCall& r) { r.args = "%5B1%5D"; },
         "arguments of plugin:window|title must be a JSON object"},
    };
    for (const auto& c : cases) {
        // A new call for each row keeps one row's damage out of the next.
        auto raw = good_call();
        c.spoil(raw);
        auto call = parse_call(raw, key);
        // Fatal, because a call that was accepted has no error to read on the next line.
        ASSERT_FALSE(call.ok()) << c.what;
        EXPECT_EQ(call.error().message, c.message) << c.what;
    }
}

TEST(BridgeProtocol, ARawBodyCallTakesItsArgumentsFromTheHeaderAndKeepsTheBytes) {
    // Holds each byte value from 0 to 255 once, so a body treated as text or cut at a zero byte
    // would show.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    struct Case {
        const char* what;
        // Having a value is what marks the raw-body form. An empty text still counts, as the
        // second row shows, and gives an empty object.
        std::optional<std::string> args;
        std::vector<std::uint8_t> body;
        Json expected_args;
    };
    // In the first row "%25" decodes to "%", so the path arrives as "a%.bin". In the second the
    // body would parse as JSON, yet it must stay bytes and add nothing to the arguments.
    const Case cases[] = {
        {"bytes with arguments", "%7B%22path%22%3A%22a%25.bin%22%7D", all, Json{{"path", "a%.bin"}}},
        {"bytes that look like JSON are still bytes", "", bytes(R"({"a": 1})"), Json::object()},
        {"an empty body", "%7B%7D", {}, Json::object()},
    };
    for (const auto& c : cases) {
        auto raw = good_call();
        raw.args = c.args;
        raw.body = c.body;
        auto call = parse_call(raw, key);
        ASSERT_TRUE(call.ok()) << c.what << ": " << call.error().message;
        EXPECT_EQ(call->args, c.expected_args) << c.what;
        // The optional itself tells the two forms apart: an empty raw body is a value of length
        // zero, while a JSON call has no value.
        ASSERT_TRUE(call->raw_body.has_value()) << c.what;
        EXPECT_EQ(*call->raw_body, c.body) << c.what;
    }
    // A JSON call has no raw body, even an empty one.
    EXPECT_FALSE(parse_call(good_call(), key)->raw_body.has_value());
}

// The other side of the limit from the 257-byte names refused above.
TEST(BridgeProtocol, NamesOfExactly256BytesPass) {
    auto raw = good_call();
    raw.command = std::string(256, 'a');
    EXPECT_TRUE(parse_call(raw, key).ok());
}

TEST(BridgeProtocol, EncodesTheThreeAnswerKinds) {
    // The fields are given in order: kind, JSON text, bytes, error text. Those that don't belong
    // to the kind stay empty.
    auto json = encode_answer({InvokeAnswer::Kind::Json, "{\"a\":1}", {}, {}});
    EXPECT_EQ(json.status, 200);
    EXPECT_EQ(json.content_type, "application/json");
    // From here on the local variable hides the helper function `bytes`, so the vectors in this
    // test are written out.
    auto bytes = encode_answer({InvokeAnswer::Kind::Bytes, {}, std::vector<std::uint8_t>{0, 255, 7}, {}});
    EXPECT_EQ(bytes.content_type, "application/octet-stream");
    EXPECT_EQ(bytes.body.to_vector(), (std::vector<std::uint8_t>{0, 255, 7}));
    // The message becomes the body without any JSON around it, and status 400 sets it apart from
    // an answer that worked.
    auto error = encode_answer({InvokeAnswer::Kind::Error, {}, {}, "it broke"});
    EXPECT_EQ(error.status, 400);
    EXPECT_EQ(std::string(error.body.begin(), error.body.end()), "it broke");
}

TEST(BridgeProtocol, ConstantTimeEqualComparesWholeTexts) {
    EXPECT_TRUE(constant_time_equal("abc", "abc"));
    EXPECT_FALSE(constant_time_equal("abc", "abd"));
    // A comparison that stopped at the end of the shorter text would take this pair, and the one
    // after it, for equal.
    EXPECT_FALSE(constant_time_equal("abc", "abcd"));
    EXPECT_FALSE(constant_time_equal("", "a"));
}

} // namespace
} // namespace vessa::bridge
