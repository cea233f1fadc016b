// Functional tests of the command bridge and the events, in a real WebKitGTK window.

#include <gtest/gtest.h>

#include <atomic>

#include "../../src/core/bridge_protocol.h"
#include "test_app.h"

namespace vessa::testing {
namespace {

class Bridge : public ::testing::Test {
protected:
    // A member of the fixture, so it is there before the test body creates its TestApp and goes
    // only after that app is destroyed.
    TempHome home;
};

// The script given to eval is the body of an async function: what it returns comes back under
// "ok", and what it throws or a rejected call gives comes back under "error".
TEST_F(Bridge, AnswersJsonBytesAndErrorsAsThePagePromisesExpect) {
    TestApp app;
    app.run([](TestApp& app) {
        EXPECT_EQ(app.eval("return window.sawVessaFirst;")["ok"], true)
            << "__VESSA__ must exist before the page's first inline script";
        // The text holds a letter outside ASCII and a closing script tag, which would break the
        // answer if it were pasted unescaped into a script element.
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('echo', {a: 1, text: 'ü</script>'});")["ok"],
                  (Json{{"a", 1}, {"text", "ü</script>"}}));
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('echo');")["ok"], Json::object());
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('answer_later');")["ok"], "late answer");

        // The digest is taken only to show that the page can hand the buffer to another browser
        // API. Its 32 bytes are the fixed length of SHA-256; the content is checked by the loop.
        auto bytes = app.eval(R"(
            const value = await __VESSA__.core.invoke('bytes', {size: 1048576});
            if (!(value instanceof ArrayBuffer)) return 'not an ArrayBuffer: ' + Object.prototype.toString.call(value);
            const view = new Uint8Array(value);
            for (let i = 0; i < view.length; i++)
              if (view[i] !== ((i * 31 + 7) & 0xff)) return 'wrong byte at ' + i;
            const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', value));
            return {length: value.byteLength, digestLength: digest.length};
        )");
        EXPECT_EQ(bytes["ok"], (Json{{"length", 1048576}, {"digestLength", 32}})) << bytes.dump();

        struct Case {
            const char* call;
            const char* rejection;
        };
        // The whole text is compared, so a reworded rejection must be changed here too. Command
        // names are case-sensitive: 'echo' exists and 'Echo' does not. A command the ACL forbids
        // and one whose facility is not registered get different answers, and the 300-character
        // name is refused for its length without being repeated.
        const Case cases[] = {
            {"invoke('fail')", "it failed on purpose"},
            {"invoke('nope')", "Command nope not found"},
            {"invoke('Echo')", "Command Echo not found"},
            {"invoke('throws')", "Command throws failed: handler threw"},
            {"invoke('plugin:window|set_title', {title: 'x'})", "Command plugin:window|set_title not allowed by ACL"},
            {"invoke('plugin:os|arch')", "Command plugin:os|arch is not available: no os facility is registered"},
            {"invoke('x'.repeat(300))", "command name is longer than 256 bytes"},
            {"invoke('plugin:path|join', {paths: 3})",
             "invalid args `paths` for command `plugin:path|join`: expected a list of strings"},
        };
        for (const auto& c : cases) {
            // Completes the fragment to a script such as "return await
            // __VESSA__.core.invoke('nope');".
            auto result = app.eval(std::string("return await __VESSA__.core.") + c.call + ";");
            EXPECT_EQ(result["error"], c.rejection) << c.call << " gave " << result.dump();
        }

        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('plugin:window|title');")["ok"], "Test Page")
            << "the document's title is mirrored to the window";
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('plugin:app|version');")["ok"], "6.1.14");
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('plugin:window|inner_size');")["ok"],
                  (Json{{"width", 800}, {"height", 600}}));
        // The title reaches the window some time after the script sets it, so the script waits 100
        // ms before it asks the native side.
        EXPECT_EQ(app.eval("document.title = 'Changed'; await new Promise(r => setTimeout(r, 100));"
                           "return await __VESSA__.core.invoke('plugin:window|title');")["ok"],
                  "Changed");
    });
}

// The page computes a digest before sending and the native command computes one from what arrived,
// so 32 MiB are compared without being sent back. The pattern mixes in the higher bits of the
// position: byte 0 is 0 but byte 256 is 1, so a shift by whole blocks of 256 also changes the
// digest.
TEST_F(Bridge, CarriesALargeRawBodyIntactBesideItsArguments) {
    TestApp app;
    app.run([](TestApp& app) {
        // 32 MiB in which every byte value occurs at every position modulo 256 and beyond.
        auto big = app.eval(R"(
            const bytes = new Uint8Array(32 << 20);
            for (let i = 0; i < bytes.length; i++) bytes[i] = (i ^ (i >>> 8) ^ (i >>> 16)) & 0xff;
            const hex = b => [...new Uint8Array(b)].map(x => x.toString(16).padStart(2, '0')).join('');
            const expected = hex(await crypto.subtle.digest('SHA-256', bytes));
            const got = await __VESSA__.core.invoke('body_digest', {name: 'ü %2F & "q"', n: 1}, {body: bytes});
            return {same: got.sha256 === expected, length: got.length, args: got.args};
        )",
                            std::chrono::seconds(60));
        // The name holds a space, quotes, an ampersand and a literal %2F. Getting it back
        // unchanged shows that the arguments are decoded exactly once; a second decoding would
        // turn %2F into a slash.
        EXPECT_EQ(big["ok"],
                  (Json{{"same", true}, {"length", 32 << 20}, {"args", {{"name", "ü %2F & \"q\""}, {"n", 1}}}}))
            << big.dump();

        struct Case {
            const char* what;
            const char* call;
            Json expected;
        };
        // The view covers bytes 1 to 3 of a 5-byte buffer, that is 0, 1, 2, and so must give the
        // same length and digest as the second case. Sending its whole buffer would give length 5.
        // The empty body must be answered with length 0, not with the "no raw body" rejection that
        // a plain JSON call gets below.
        const Case cases[] = {
            {"a view sends only its own bytes",
             "invoke('body_digest', {}, {body: new Uint8Array([9, 0, 1, 2, 9]).subarray(1, 4)})",
             {{"args", Json::object()},
              {"length", 3},
              {"sha256", "ae4b3280e56e2faf83f414a6e3dabe9d5fbe18976544c05fed121accb85b53fc"}}},
            {"a buffer in place of the arguments",
             "invoke('body_digest', new Uint8Array([0, 1, 2]).buffer)",
             {{"args", Json::object()},
              {"length", 3},
              {"sha256", "ae4b3280e56e2faf83f414a6e3dabe9d5fbe18976544c05fed121accb85b53fc"}}},
            {"an empty body is still a raw body",
             "invoke('body_digest', {a: 1}, {body: new ArrayBuffer(0)})",
             {{"args", {{"a", 1}}},
              {"length", 0},
              {"sha256", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}}},
        };
        for (const auto& c : cases) {
            auto result = app.eval(std::string("return await __VESSA__.core.") + c.call + ";");
            EXPECT_EQ(result["ok"], c.expected) << c.what << ": " << result.dump();
        }
        // A large body is read into one buffer of its own length, not grown into one twice as
        // large by copies along the way.
        EXPECT_EQ(
            app.eval("return await __VESSA__.core.invoke('body_buffer', {}, {body: new Uint8Array((12 << 20) + 5)});",
                     std::chrono::seconds(30))["ok"],
            (Json{{"length", (12 << 20) + 5}, {"capacity", (12 << 20) + 5}}));
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('body_digest', {a: 1});")["error"], "no raw body")
            << "a JSON call has no raw body";
        EXPECT_EQ(app.eval("return await __VESSA__.core.invoke('echo', {a: 1}, {body: 'text'});")["error"],
                  "the body of echo must be an ArrayBuffer or a typed array");

        // The raw form is checked like any call: without the key it is refused.
        auto no_key = app.eval(R"(
            const response = await fetch('vessa://localhost/__vessa__/invoke', {method: 'POST',
              headers: {'Vessa-Command': 'body_digest', 'Vessa-Args': '%7B%7D', 'Content-Type': 'application/octet-stream'},
              body: new Uint8Array([1, 2, 3])});
            return {status: response.status, text: await response.text()};
        )");
        // The hand-made call is otherwise well formed: its arguments, %7B%7D, are an empty object
        // in percent-encoding. So the 403 is due to the key alone.
        EXPECT_EQ(no_key["ok"], (Json{{"status", 403}, {"text", "command call refused: missing or wrong invoke key"}}));
    });
}

TEST_F(Bridge, RefusesABodyOverTheLimitAndChecksTheCallerFirst) {
    // The script below repeats this value as 1024 * 1024; the two must change together.
    constexpr std::uint64_t limit = 1024 * 1024;
    // Sets the limit on the context before the app runs. The lambda may use limit without
    // capturing it, because it is a constant of which only the value is read.
    TestApp app({}, [](Context& context) { context.max_call_body_bytes = limit; });
    app.run([&](TestApp& app) {
        const std::string refusal = bridge::body_too_large_text(limit);
        // send() returns the rejection instead of throwing it, so one script can report all three
        // outcomes in order.
        auto answers = app.eval(R"(
            const limit = 1024 * 1024;
            const send = async (size) => {
              try { return (await __VESSA__.core.invoke('body_digest', {}, {body: new Uint8Array(size)})).length; }
              catch (e) { return e; }
            };
            return [await send(limit), await send(limit + 1), await send(8 * limit)];
        )",
                                std::chrono::seconds(30));
        // The limit itself is allowed: 1048576 bytes pass, while 1048577 and 8388608 bytes both
        // get the refusal text.
        EXPECT_EQ(answers["ok"], (Json::array({limit, refusal, refusal})));

        // A caller without the key is refused for that, whatever its body: nothing of it is read.
        auto keyless = app.eval(R"(
            const response = await fetch('vessa://localhost/__vessa__/invoke', {method: 'POST',
              headers: {'Vessa-Command': 'body_digest', 'Vessa-Args': '%7B%7D', 'Content-Type': 'application/octet-stream'},
              body: new Uint8Array(8 * 1024 * 1024)});
            return {status: response.status, text: await response.text()};
        )",
                                std::chrono::seconds(30));
        EXPECT_EQ(keyless["ok"],
                  (Json{{"status", 403}, {"text", "command call refused: missing or wrong invoke key"}}));
    });
}

TEST_F(Bridge, RefusesCallsWithoutTheKeyAndGivesFramesNoApi) {
    TestApp app;
    app.run([](TestApp& app) {
        // A hand-made call, as a script that never saw the key would send it.
        const std::string raw = R"(
            const response = await fetch('vessa://localhost/__vessa__/invoke', {
              method: 'POST', headers: HEADERS, body: '{}'});
            return {status: response.status, text: await response.text()};
        )";
        // Puts the text of a JavaScript object in place of the 7-character word HEADERS. It works
        // on a copy, so the template serves again for the next call.
        auto with_headers = [&](const std::string& headers) {
            auto body = raw;
            body.replace(body.find("HEADERS"), 7, headers);
            return app.eval(body)["ok"];
        };
        auto no_key = with_headers("{'Vessa-Command': 'echo'}");
        EXPECT_EQ(no_key["status"], 403);
        EXPECT_EQ(no_key["text"], "command call refused: missing or wrong invoke key");
        auto wrong_key = with_headers("{'Vessa-Command': 'echo', 'Vessa-Invoke-Key': '00000000000000000000'}");
        EXPECT_EQ(wrong_key["status"], 403);

        // onload is set before the frame is attached, so the load event cannot be missed. The
        // frame comes from the page's own origin; otherwise the page could not look into its
        // window.
        auto frame = app.eval(R"(
            const frame = document.createElement('iframe');
            frame.src = '/frame.html';
            await new Promise(resolve => { frame.onload = resolve; document.body.appendChild(frame); });
            return {api: typeof frame.contentWindow.__VESSA__, dispatch: typeof frame.contentWindow.__VESSA_DISPATCH__};
        )");
        EXPECT_EQ(frame["ok"], (Json{{"api", "undefined"}, {"dispatch", "undefined"}}));

        // In strict mode a write to a frozen object throws, so each attempt has its own try and
        // the last line decides. Object.isFrozen looks only at the outer object, which is why
        // core.invoke is checked separately.
        auto frozen = app.eval(R"(
            'use strict';
            try { __VESSA__.core.invoke = null; } catch (e) {}
            try { window.__VESSA__ = {}; } catch (e) {}
            return Object.isFrozen(__VESSA__) && typeof __VESSA__.core.invoke === 'function';
        )");
        EXPECT_EQ(frozen["ok"], true);
    });
}

// The first emit must add one record from the lasting listener and one from the single-use one, in
// the order they were registered. The second comes after stop() and must add none: the single-use
// listener is spent and the other removed. The script waits up to 100 * 20 ms for the first two,
// then 200 ms to give an unwanted third the time to arrive.
TEST_F(Bridge, EventsFromAWorkerThreadReachPageListenersUntilUnlisten) {
    TestApp app;
    app.run([&](TestApp& app) {
        auto received = app.eval(R"(
            const seen = [];
            const stop = await __VESSA__.event.listen('tick', e => seen.push(e));
            await __VESSA__.event.once('tick', e => seen.push({once: e.payload.from}));
            await __VESSA__.core.invoke('emit_from_thread', {event: 'tick'});
            for (let i = 0; i < 100 && seen.length < 2; i++) await new Promise(r => setTimeout(r, 20));
            stop();
            await new Promise(r => setTimeout(r, 50));
            await __VESSA__.core.invoke('emit_from_thread', {event: 'tick'});
            await new Promise(r => setTimeout(r, 200));
            return seen.map(e => e.once ? e : {event: e.event, payload: e.payload, hasId: typeof e.id === 'number'});
        )");
        // Besides the tag and both kinds of quote, the text holds U+2028, a line separator that
        // older JavaScript did not allow unescaped in a string literal.
        Json payload = {{"from", "worker"}, {"text", "</script>\"'\u2028"}};
        EXPECT_EQ(received["ok"],
                  (Json::array({{{"event", "tick"}, {"payload", payload}, {"hasId", true}}, {{"once", "worker"}}})))
            << received.dump();
    });
}

TEST_F(Bridge, AnEventThePageEmitsReachesPagesButNoNativeListener) {
    // Declared before the app, because the listener holds a reference to it and must not outlive
    // it. Being atomic, it counts correctly whichever thread runs the listener.
    std::atomic<int> native_hits = 0;
    TestApp app;
    // The deep-link facility's own event: a page that could raise it would drive the launch-URL
    // handling as if the system had handed over a link.
    app.handle().listen("deep-link://new-url", [&](const Event&) { ++native_hits; });
    app.run([&](TestApp& app) {
        auto heard = app.eval(R"(
            let heard = null;
            await __VESSA__.event.listen('deep-link://new-url', e => { heard = e.payload; });
            await __VESSA__.event.emit('deep-link://new-url', ['quillmere:///read/c/b']);
            for (let i = 0; i < 100 && heard === null; i++) await new Promise(r => setTimeout(r, 20));
            return heard;
        )");
        // The page must have heard the event first; only then does a native count of 0 show that
        // the event was kept from the native side and not simply lost.
        EXPECT_EQ(heard["ok"], Json::array({"quillmere:///read/c/b"}));
        EXPECT_EQ(native_hits.load(), 0);

        // The same event from the native side still reaches both.
        ASSERT_TRUE(app.handle().emit("deep-link://new-url", Json::array({"quillmere:///read/c/d"})).ok());
        // Read straight after emit() with no wait, so the test relies on native listeners having
        // run by the time emit() returns.
        EXPECT_EQ(native_hits.load(), 1);
    });
}

} // namespace
} // namespace vessa::testing
