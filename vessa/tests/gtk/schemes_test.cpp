// Functional tests of the app scheme (asset store with fall-backs) and of the asset protocol and
// its loopback twin (scope and byte ranges), as the page sees them.

#include <gtest/gtest.h>

#include <fstream>

#include "test_app.h"

namespace vessa::testing {
namespace {

// The home folder is a member of the fixture, so it exists before the TestApp in a test's body and
// is removed after it.
class Schemes : public ::testing::Test {
protected:
    TempHome home;
};

// A JSON string is also a JavaScript string literal, so quotes, backslashes and spaces in a path
// reach the script intact.
std::string js_string(const std::string& text) { return Json(text).dump(); }

// Byte i is the letter at i % 26, so the content at any offset can be worked out: offset 5 holds
// "f" and offset 26 is "a" again. Missing parent folders are created.
void write_file(const std::filesystem::path& path, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
        out.put(static_cast<char>('a' + i % 26));
}

TEST_F(Schemes, AppSchemeServesTheStoreWithFallbacksAndContentTypes) {
    TestApp app;
    app.run([](TestApp& app) {
        struct Case {
            const char* path;
            const char* contains;
            const char* type;
        };
        // A path without a file of its own falls back: "/about" finds the about page, "/docs" the
        // index of that folder, and "/read/abc/def" the app's index page. A null type leaves the
        // content type unchecked.
        const Case cases[] = {
            {"/", "index page", "text/html"},
            {"/read/abc/def", "index page", "text/html"},
            {"/about", "about page", "text/html"},
            {"/docs", "docs index", "text/html"},
            {"/style.css", "margin: 0", "text/css"},
            {"/app.js", "answer = 42", "text/javascript"},
            {"/site.webmanifest", "\"short_name\"", nullptr},
        };
        for (const auto& c : cases) {
            auto result = app.eval(std::string("const r = await fetch(") + js_string(c.path) +
                                   "); return {status: r.status, type: r.headers.get('content-type'), "
                                   "length: r.headers.get('content-length'), text: await r.text()};");
            const auto& ok = result["ok"];
            EXPECT_EQ(ok["status"], 200) << c.path;
            EXPECT_NE(ok["text"].get<std::string>().find(c.contains), std::string::npos) << c.path << result.dump();
            if (c.type) {
                // Only the beginning is compared, so a charset may follow the type.
                EXPECT_TRUE(ok["type"].get<std::string>().starts_with(c.type)) << c.path << " " << ok["type"];
            }
            // The header is text, so the size is turned into text as well. The string holds UTF-8,
            // so its size counts bytes, as the header does.
            EXPECT_EQ(ok["length"], std::to_string(ok["text"].get<std::string>().size())) << c.path;
        }
        // Browsers offer crypto.subtle only in a secure context, and localStorage needs a real
        // origin, so the two checks show that the app scheme has both.
        EXPECT_EQ(app.eval("return window.isSecureContext && !!crypto.subtle;")["ok"], true);
        EXPECT_EQ(app.eval("localStorage.setItem('k', 'v'); return localStorage.getItem('k');")["ok"], "v");
    });
}

TEST_F(Schemes, FilesInScopeAnswerRangesAndEverythingElseIsRefused) {
    TestApp app;
    auto data = app.handle().paths().app_data;
    write_file(data / "books" / "a book.pdf", 10000);
    write_file(home.root() / "outside.txt", 100);
    // Decoded exactly once: a second decoding would look for "üA.txt".
    write_file(data / "\u00fc%41.txt", 10);
    // The link lies inside the scope but its target does not, so a check of the link's own path
    // alone would let it through.
    std::filesystem::create_symlink(home.root() / "outside.txt", data / "link.txt");

    app.run([&](TestApp& app) {
        // The loopback address that convertFileSrc gives, and the asset scheme itself.
        for (const char* maker :
             {"(p) => __VESSA__.core.convertFileSrc(p)", "(p) => 'asset://localhost/' + encodeURIComponent(p)"}) {
            // Names the address form in the message of a failed check, as both run through the
            // same lines.
            SCOPED_TRACE(maker);
            std::string convert = std::string("const url = ") + maker + ";";
            // An empty range sends no Range header at all, which asks for the whole file.
            auto fetch = [&](const std::filesystem::path& path, const std::string& range) {
                return app.eval(convert + "const r = await fetch(url(" + js_string(path.string()) + ")" +
                                (range.empty() ? "" : ", {headers: {Range: " + js_string(range) + "}}") +
                                "); const body = await r.text(); return {status: r.status, range: "
                                "r.headers.get('content-range'), type: r.headers.get('content-type'), "
                                "length: body.length, body};")["ok"];
            };
            auto whole = fetch(data / "books" / "a book.pdf", "");
            EXPECT_EQ(whole["status"], 200);
            EXPECT_EQ(whole["length"], 10000);
            EXPECT_EQ(whole["type"], "application/pdf");

            auto escaped = fetch(data / "\u00fc%41.txt", "");
            EXPECT_EQ(escaped["status"], 200);
            EXPECT_EQ(escaped["body"], "abcdefghij");

            // Both ends of a byte range are included, so 0-1023 is 1024 bytes.
            auto one = fetch(data / "books" / "a book.pdf", "bytes=0-1023");
            EXPECT_EQ(one["status"], 206);
            EXPECT_EQ(one["range"], "bytes 0-1023/10000");
            EXPECT_EQ(one["length"], 1024);

            auto tail = fetch(data / "books" / "a book.pdf", "bytes=9998-");
            EXPECT_EQ(tail["status"], 206);
            EXPECT_EQ(tail["body"], "op"); // bytes 9998 and 9999: 9998 % 26 is 14, an "o"

            // Two ranges come back as parts of one body, each with its own header, a blank line
            // and its bytes: offsets 0 and 1 are "ab", 5 and 6 are "fg".
            auto several = fetch(data / "books" / "a book.pdf", "bytes=0-1,5-6");
            EXPECT_EQ(several["status"], 206);
            EXPECT_TRUE(several["type"].get<std::string>().starts_with("multipart/byteranges; boundary="));
            auto body = several["body"].get<std::string>();
            EXPECT_NE(body.find("Content-Range: bytes 0-1/10000\r\n\r\nab"), std::string::npos) << body;
            EXPECT_NE(body.find("Content-Range: bytes 5-6/10000\r\n\r\nfg"), std::string::npos) << body;

            // The range starts beyond the last byte, 9999, so nothing can be sent; the answer
            // gives the size in place of a range.
            auto past_end = fetch(data / "books" / "a book.pdf", "bytes=20000-");
            EXPECT_EQ(past_end["status"], 416);
            EXPECT_EQ(past_end["range"], "bytes */10000");

            // Covers a file outside the scope, a link that leads out of it, a path that climbs out
            // with "..", and a file that does not exist. None may return content, whatever the
            // exact status is.
            for (const auto& refused :
                 {home.root() / "outside.txt", data / "link.txt",
                  std::filesystem::path(data.string() + "/../../outside.txt"), data / "missing.pdf"}) {
                auto answer = fetch(refused, "");
                EXPECT_NE(answer["status"], 200) << refused;
                EXPECT_EQ(answer["length"], 0) << refused;
            }
        }
        // "%2e%2e" is decoded once into "..", then canonicalised: it does not leave the scope.
        auto dotted = app.eval("const r = await fetch('asset://localhost/' + encodeURIComponent(" +
                               js_string(data.string()) + ") + '%2F%2e%2e%2F%2e%2e%2Foutside.txt'); return r.status;");
        // The slashes are escaped too, so the page's URL parser sees one long segment and leaves
        // the dots alone; the ".." reaches the handler, which has to refuse it.
        EXPECT_EQ(dotted["ok"], 403);
    });
}

TEST_F(Schemes, MediaElementsPlayFilesThroughConvertFileSrc) {
    TestApp app;
    auto wav = app.handle().paths().app_data / "tone.wav";
    {
        // One second of silence as 8-bit mono PCM at 8000 Hz.
        std::filesystem::create_directories(wav.parent_path());
        // The stream closes at the end of this block, so the whole file is on disk before the
        // player opens it.
        std::ofstream out(wav, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size leaves out the first 8 bytes of the file: 36 for the rest of the header
        // plus 8000 of sound.
        u32(36 + 8000);
        out.write("WAVEfmt ", 8);
        // The format block is 16 bytes long: PCM, one channel, 8000 samples a second, 8000 bytes a
        // second, one byte per frame and 8 bits per sample.
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(8000);
        u16(1);
        u16(8);
        out.write("data", 4);
        u32(8000);
        // Samples of 8 bits are unsigned in WAV, so silence is the middle value 128 and not 0.
        for (int i = 0; i < 8000; ++i)
            out.put(static_cast<char>(128));
    }
    app.run([&](TestApp& app) {
        auto result = app.eval("const audio = new Audio(__VESSA__.core.convertFileSrc(" + js_string(wav.string()) +
                               "));\n"
                               "return await new Promise(resolve => {\n"
                               "  audio.onloadedmetadata = () => resolve(Math.round(audio.duration));\n"
                               "  audio.onerror = () => resolve('error ' + (audio.error && audio.error.code));\n"
                               "  setTimeout(() => resolve('timeout'), 10000);\n"
                               "});");
        // 8000 samples at 8000 a second last one second. A player error or the ten second limit
        // resolves to a string instead, which fails here and names the cause.
        EXPECT_EQ(result["ok"], 1) << result.dump();
    });
}

} // namespace
} // namespace vessa::testing
