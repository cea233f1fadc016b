// Large raw answers of the bridge travel by a one-time loopback address. These tests speak HTTP
// to that address themselves, the way another local program could, and check that an answer is
// given once, only to a request that carries what a page of the program sends, and that an
// answer nobody fetches is freed.

#include <gtest/gtest.h>

#include <libsoup/soup.h>

#include <thread>

#include "gtk_app.h"
#include "loopback_server.h"
#include "test_app.h"

namespace vessa::testing {
namespace {

constexpr const char* key = "k3y-of-this-launch-01";
constexpr const char* app_origin = "vessa://localhost";

struct Reply {
    unsigned status = 0;
    std::string body;
    std::string allow_headers;
};

// The defaults make a request that the server accepts. An empty origin or key leaves that header
// out altogether, which is a different case from sending a wrong value.
struct RequestParts {
    const char* method = "GET";
    std::optional<std::string> origin = app_origin;
    std::optional<std::string> key_value = key;
    std::optional<std::string> host = std::nullopt; // replaces the address's own Host
};

// Blocks until the whole reply has been read. The tests that call it run no main loop for the
// server, so the server has to answer without their help. A new session for each request keeps
// connections from being shared between them.
Reply request(const std::string& url, const RequestParts& parts = {}) {
    SoupSession* session = soup_session_new();
    SoupMessage* message = soup_message_new(parts.method, url.c_str());
    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    if (parts.origin)
        soup_message_headers_replace(headers, "Origin", parts.origin->c_str());
    if (parts.key_value)
        soup_message_headers_replace(headers, "Vessa-Invoke-Key", parts.key_value->c_str());
    if (parts.host)
        soup_message_headers_replace(headers, "Host", parts.host->c_str());
    GError* error = nullptr;
    // A refusal such as 403 is an ordinary reply for libsoup, with a body and no error. When no
    // reply comes at all, body is null and the status stays 0, which matches none of the expected
    // values.
    GBytes* body = soup_session_send_and_read(session, message, nullptr, &error);
    Reply reply;
    reply.status = soup_message_get_status(message);
    if (body) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
        // g_bytes_get_data may give null for an empty body.
        reply.body.assign(data ? data : "", size);
        g_bytes_unref(body);
    }
    const char* allowed =
        soup_message_headers_get_one(soup_message_get_response_headers(message), "Access-Control-Allow-Headers");
    // The header text belongs to the message, so it is copied before the message is released
    // below.
    reply.allow_headers = allowed ? allowed : "";
    g_clear_error(&error);
    g_object_unref(message);
    g_object_unref(session);
    return reply;
}

std::unique_ptr<gtk::LoopbackServer>
start_server(std::chrono::milliseconds lifetime = gtk::LoopbackServer::default_answer_lifetime) {
    auto server = gtk::LoopbackServer::start(PathScope{}, app_origin, key, lifetime);
    // An ASSERT macro returns without a value and so cannot be used in a function that returns
    // one.
    EXPECT_TRUE(server.ok()) << (server.ok() ? "" : server.error().message);
    return server.release_value();
}

SharedBytes text_bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

TEST(AnswerRoad, AnAnswerIsServedOnceAndOnlyToAPageOfTheProgram) {
    auto server = start_server();
    auto url = server->offer_answer(text_bytes("the book's bytes"));
    ASSERT_TRUE(url.starts_with(server->base_url() + "answer/")) << url;
    const std::string host = url.substr(7, url.find('/', 7) - 7);

    struct Case {
        const char* what;
        RequestParts parts;
        unsigned status;
    };
    // Each entry changes one part of an otherwise acceptable request, so a refusal can only come
    // from that part.
    const Case refused[] = {
        {"another origin", {.origin = "http://127.0.0.1:8000"}, 403},
        {"no origin", {.origin = std::nullopt}, 403},
        {"a wrong invoke key", {.key_value = "k3y-of-this-launch-02"}, 403},
        {"no invoke key", {.key_value = std::nullopt}, 403},
        {"a rebound host name", {.host = "attacker.example:" + host.substr(host.find(':') + 1)}, 403},
        {"another method", {.method = "POST"}, 405},
    };
    for (const auto& c : refused) {
        auto reply = request(url, c.parts);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_TRUE(reply.body.empty()) << c.what;
    }
    // A preflight is answered and gives nothing away either.
    auto preflight = request(url, {.method = "OPTIONS", .key_value = std::nullopt});
    // A browser sends its preflight without the custom header and only asks whether it may send
    // it. The reply must therefore come without a key, and must name the header for the page's
    // real request to follow.
    EXPECT_EQ(preflight.status, 204u);
    EXPECT_EQ(preflight.allow_headers, "Vessa-Invoke-Key");
    EXPECT_EQ(server->waiting_answers(), 1u) << "refused requests must leave the answer for its page";

    auto given = request(url);
    EXPECT_EQ(given.status, 200u);
    EXPECT_EQ(given.body, "the book's bytes");
    EXPECT_EQ(server->waiting_answers(), 0u);
    EXPECT_EQ(request(url).status, 404u) << "an answer is served once";
}

TEST(AnswerRoad, AnAddressWithAWrongSecretFindsNothing) {
    auto server = start_server();
    auto url = server->offer_answer(text_bytes("kept"));
    auto answer_secret = url.substr(url.rfind('/') + 1);
    const std::string origin = url.substr(0, url.find('/', 7));
    // In order: a secret of the right length but wrong content, one that lacks its first
    // character, none at all, and the right answer secret behind a wrong first path segment.
    const std::string wrong[] = {
        server->base_url() + "answer/" + std::string(answer_secret.size(), '0'),
        server->base_url() + "answer/" + answer_secret.substr(1),
        server->base_url() + "answer/",
        origin + "/" + std::string(32, '0') + "/answer/" + answer_secret,
    };
    for (const auto& address : wrong)
        EXPECT_EQ(request(address).status, 404u) << address;
    // Fetching the answer at the end proves that it was there all along, so each 404 came from the
    // address, and that wrong addresses do not use the answer up.
    EXPECT_EQ(request(url).body, "kept");
}

TEST(AnswerRoad, AnAnswerNobodyFetchesIsFreedAfterItsLifetime) {
    auto server = start_server(std::chrono::milliseconds(200));
    auto owner = std::make_shared<std::vector<std::uint8_t>>(4 << 20, 7);
    // Watches the bytes without keeping them alive. Once owner is reset below, the offered answer
    // is their only holder, so the pointer expires exactly when the server lets go of them.
    std::weak_ptr<std::vector<std::uint8_t>> watch = owner;
    auto url = server->offer_answer(SharedBytes(owner, std::span<const std::uint8_t>(*owner)));
    owner.reset();
    EXPECT_FALSE(watch.expired()) << "the answer holds its bytes while it waits";
    // The lifetime is 200 ms; the 5 seconds only bound the wait on a slow machine, and the loop
    // ends as soon as the bytes are gone.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!watch.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(watch.expired()) << "the bytes of an abandoned answer must be freed";
    EXPECT_EQ(server->waiting_answers(), 0u);
    EXPECT_EQ(request(url).status, 404u);
}

class AnswerRoadInThePage : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(AnswerRoadInThePage, ALargeAnswerArrivesWholeAsAnArrayBufferAndLeavesNothingWaiting) {
    TestApp app;
    app.run([](TestApp& app) {
        // The script returns a text on a mismatch and the length otherwise, so a failure names the
        // first wrong byte. The pattern starts 7, 38, 69 and repeats only every 256 bytes, so a
        // piece lost or shifted by any other distance shows up.
        auto result = app.eval(R"(
            const value = await __VESSA__.core.invoke('bytes', {size: 3 << 20});
            if (!(value instanceof ArrayBuffer)) return 'not an ArrayBuffer';
            const view = new Uint8Array(value);
            for (let i = 0; i < view.length; i++)
              if (view[i] !== ((i * 31 + 7) & 0xff)) return 'wrong byte at ' + i;
            return value.byteLength;
        )",
                               std::chrono::seconds(60));
        EXPECT_EQ(result["ok"], 3 << 20) << result.dump();
        // A cast to a reference throws if the handle is of another type, so only loopback() itself
        // needs the null check.
        auto* loopback = dynamic_cast<gtk::GtkApp&>(app.handle()).loopback();
        ASSERT_NE(loopback, nullptr);
        EXPECT_EQ(loopback->waiting_answers(), 0u);
    });
}

} // namespace
} // namespace vessa::testing
