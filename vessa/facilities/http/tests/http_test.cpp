/*
 * Tests the HTTP facility from its commands down to the choice of a proxy. HttpFacilityTest sends
 * JSON commands to the facility and lets a loopback server play the remote side: "fetch" yields a
 * request id, "fetch_send" the head, and repeated "fetch_read_body" calls the body until an empty
 * chunk. ProxyChoiceTest needs no network, as it hands choose_proxy() a map for the environment
 * and a list for the desktop's answer. Handlers run on the server's threads, so each test
 * registers them before it starts the server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include <vessa/facilities.h>

#include "../../../src/builtin/builtins.h"
#include "fake_app.h"
#include "http_testing.h"
#include "proxy_choice.h"
#include "transfer.h"

using namespace vessa;
using namespace std::chrono_literals;
using vessa::testing::call;
using vessa::testing::http_scope;
using vessa::testing::json_of;
using vessa::testing::LoopbackServer;

namespace {

// Clears the proxy variables for a test and puts them back afterwards.
class ProxyEnvironment {
public:
    // The values are copied before anything is unset, since a pointer from getenv() need not stay
    // valid once the environment changes.
    ProxyEnvironment() {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        for (const char* name : kNames)
            unsetenv(name);
    }
    // Everything is unset first: a variable that a test has set but that was absent before would
    // otherwise survive, because m_saved holds no entry for it.
    ~ProxyEnvironment() {
        for (const char* name : kNames)
            unsetenv(name);
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<std::string, std::string>> m_saved;
};

class HttpFacilityTest : public ::testing::Test {
protected:
    // Declared first, so the variables are cleared before the other members are built and put back
    // after those are destroyed.
    ProxyEnvironment proxy_env;
    vessa::testing::ScratchDir dir;
    vessa::testing::FakeApp app{dir.path()};
    std::unique_ptr<Facility> facility = facilities::http();
    // Passed anew with each command, so a test can replace it midway and see the next command
    // judged by the new scope.
    AllowedCommand scope = http_scope();
    LoopbackServer server;

    // Keeps the answer's kind and bytes, which reading a body needs; run() turns the answer into
    // JSON, where a failure shows as the key "test_error".
    InvokeAnswer raw(std::string_view command, Json args) {
        return call(*facility, app, command, std::move(args), scope);
    }
    Json run(std::string_view command, Json args) { return json_of(raw(command, std::move(args))); }

    // Runs "fetch" and "fetch_send" in one go. If "fetch" is refused there is no id to send, and
    // its error JSON is returned where the head would be.
    Json send(const std::string& url, const std::string& method = "GET", Json data = nullptr,
              Json headers = Json::array()) {
        auto rid =
            run("fetch", {{"clientConfig", {{"method", method}, {"url", url}, {"headers", headers}, {"data", data}}}});
        if (!rid.is_number())
            return rid;
        return run("fetch_send", {{"rid", rid}});
    }
    std::string read_all(const Json& head) {
        std::string body;
        for (;;) {
            auto chunk = raw("fetch_read_body", {{"rid", head["rid"]}});
            // A failed read is reported and also ends the loop below; it would otherwise ask for
            // the same id forever.
            EXPECT_EQ(chunk.kind, InvokeAnswer::Kind::Bytes) << chunk.error;
            if (chunk.kind != InvokeAnswer::Kind::Bytes || chunk.bytes.empty())
                return body;
            body.append(chunk.bytes.begin(), chunk.bytes.end());
        }
    }
};

TEST_F(HttpFacilityTest, AnswersStatusTextHeadersAndTheBodyInChunks) {
    // 3 << 20 is 3 MiB: more than the 512 KiB that curl receives at once, so it takes several
    // writes, yet below the 4 MiB at which the transfer makes curl wait.
    const std::string big(3 << 20, 'q');
    server.server.Get("/teapot", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 418;
        res.reason = "I'm a teapot";
        res.set_header("X-Thing", "one");
        res.set_content(big, "text/plain");
    });
    server.start();
    auto head = send(server.url("/teapot"));
    ASSERT_EQ(head["status"], 418) << head.dump();
    EXPECT_EQ(head["statusText"], "I'm a teapot");
    EXPECT_EQ(head["url"], server.url("/teapot"));
    // The server sends "X-Thing", but Transfer::on_header_line() turns header names into lower
    // case and leaves the values alone.
    EXPECT_NE(std::find(head["headers"].begin(), head["headers"].end(), Json::array({"x-thing", "one"})),
              head["headers"].end());
    EXPECT_EQ(read_all(head), big);
    // The request was freed at the end of its body.
    EXPECT_TRUE(run("fetch_read_body", {{"rid", head["rid"]}}).contains("test_error"));
}

TEST_F(HttpFacilityTest, SendsTheMethodHeadersAndBodyAsGiven) {
    server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("X-Token") + "|" + req.body, "application/octet-stream");
    });
    server.server.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "application/octet-stream");
    });
    server.start();
    // Method names are case-sensitive in HTTP and the handler is registered for POST, so the
    // answer shows that "post" was sent in upper case.
    auto text = send(server.url("/echo"), "post", "{\"q\":1}", Json::array({Json::array({"X-Token", "abc"})}));
    EXPECT_EQ(read_all(text), "abc|{\"q\":1}");
    // An array of numbers is a binary body. The values 0 and 255 would show a body cut at a zero
    // byte or converted as text.
    auto binary = send(server.url("/echo"), "PUT", Json::array({0, 255, 10, 13}));
    // The length is given because the literal begins with a zero byte; without it the string would
    // be empty.
    EXPECT_EQ(read_all(binary), std::string("\x00\xff\n\r", 4));
}

TEST_F(HttpFacilityTest, UploadsALargeBinaryRawBodyIntact) {
    std::string received;
    std::string content_type;
    server.server.Put("/upload", [&](const httplib::Request& req, httplib::Response& res) {
        received = req.body;
        content_type = req.get_header_value("Content-Type");
        res.set_content(std::to_string(req.body.size()), "text/plain");
    });
    server.start();
    std::vector<std::uint8_t> body(32 << 20);
    // Mixing three bytes of the index makes displaced blocks visible: byte 0 is 0, byte 256 is 0 ^
    // 1 = 1 and byte 65536 is 0 ^ 0 ^ 1 = 1, so neither a 256-byte nor a 64 KiB block simply
    // repeats the first.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i ^ (i >> 8) ^ (i >> 16));
    Json config = {{"method", "PUT"},
                   {"url", server.url("/upload")},
                   {"headers", Json::array({Json::array({"Content-Type", "application/pdf"})})}};
    // The bytes travel beside the JSON arguments here, not as "data" inside the config.
    auto rid = json_of(call(*facility, app, "fetch", {{"clientConfig", config}}, scope, body));
    ASSERT_TRUE(rid.is_number()) << rid.dump();
    auto head = run("fetch_send", {{"rid", rid}});
    ASSERT_EQ(head["status"], 200) << head.dump();
    EXPECT_EQ(read_all(head), std::to_string(body.size()));
    EXPECT_EQ(content_type, "application/pdf");
    ASSERT_EQ(received.size(), body.size());
    // The cast is needed where char is signed: the byte 255 is stored as -1 in the string and
    // would not equal 255.
    EXPECT_TRUE(std::equal(body.begin(), body.end(), received.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

TEST_F(HttpFacilityTest, AnEmptyRawBodyIsSentAsAnEmptyBodyAndBytesInTwoPlacesAreRefused) {
    // The starting value tells a handler that never ran from one that received an empty body.
    std::string seen = "unset";
    server.server.Post("/empty", [&](const httplib::Request& req, httplib::Response& res) {
        // Joins body and length, so "|0" means no bytes and a Content-Length header that is
        // present and zero; a missing header would give "|".
        seen = req.body + "|" + req.get_header_value("Content-Length");
        res.set_content("ok", "text/plain");
    });
    server.start();
    Json config = {{"method", "POST"}, {"url", server.url("/empty")}};
    auto rid = json_of(call(*facility, app, "fetch", {{"clientConfig", config}}, scope, std::vector<std::uint8_t>{}));
    ASSERT_TRUE(rid.is_number()) << rid.dump();
    read_all(run("fetch_send", {{"rid", rid}}));
    EXPECT_EQ(seen, "|0");

    // The same config now carries "data" as well, and the single raw byte in the next call makes
    // the two sources collide.
    config["data"] = "text";
    auto both = json_of(call(*facility, app, "fetch", {{"clientConfig", config}}, scope, std::vector<std::uint8_t>{1}));
    EXPECT_EQ(both["test_error"], "data of plugin:http|fetch was sent both as the raw body and as an argument");
}

TEST_F(HttpFacilityTest, OnlyHttpAndHttpsUrlsWithinTheScopeAreFetched) {
    server.start();
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "not a url"}) {
        auto answer = run("fetch", {{"clientConfig", {{"url", url}}}});
        ASSERT_TRUE(answer.contains("test_error")) << url;
        // The refusal must not repeat the URL, whichever part of it was at fault.
        EXPECT_EQ(answer["test_error"].get<std::string>().find(url), std::string::npos);
    }
    // An id is all that is checked; the request is never sent, so the host need not exist.
    EXPECT_TRUE(run("fetch", {{"clientConfig", {{"url", "https://example.org:8443/x"}}}}).is_number());
    // With no allowed entries even the running server's own URL is refused.
    scope = {};
    EXPECT_TRUE(run("fetch", {{"clientConfig", {{"url", server.url("/")}}}}).contains("test_error"));
}

TEST_F(HttpFacilityTest, AHeaderWithALineBreakIsRefused) {
    // Sent as it stands, the value would end its header line after "a" and begin a second line,
    // "Host: evil".
    auto answer = run(
        "fetch", {{"clientConfig",
                   {{"url", "http://127.0.0.1/"}, {"headers", Json::array({Json::array({"X", "a\r\nHost: evil"})})}}}});
    EXPECT_TRUE(answer.contains("test_error"));
}

TEST_F(HttpFacilityTest, ConnectionFailuresUseTheNetworkWordsAndNeverTheUrl) {
    server.start();
    // Taken from a server that did listen, so the port is known to have been free for use on this
    // machine.
    const int closed_port = server.port;
    server.server.stop(); // nothing listens on the port any more
    const std::string url = "http://127.0.0.1:" + std::to_string(closed_port) + "/secret?token=abc";
    auto answer = send(url);
    ASSERT_TRUE(answer.contains("test_error")) << answer.dump();
    const auto text = answer["test_error"].get<std::string>();
    // A refused connection is CURLE_COULDNT_CONNECT, for which failure_text() gives "error sending
    // request: connection refused or unreachable"; both phrases looked for are in it.
    EXPECT_NE(text.find("error sending request"), std::string::npos) << text;
    EXPECT_NE(text.find("connection"), std::string::npos) << text;
    EXPECT_EQ(text.find("token=abc"), std::string::npos);
    EXPECT_EQ(text.find("127.0.0.1"), std::string::npos);
}

// Only the key words are pinned. The texts may be reworded as long as "dns", "timeout" and
// "connection" stay in them.
TEST(HttpFailureText, EachKindOfFailureNamesWhatTheNetworkRuleLooksFor) {
    EXPECT_NE(httpfac::failure_text(6 /* could not resolve host */).find("dns"), std::string::npos);
    EXPECT_NE(httpfac::failure_text(28 /* timed out */).find("timeout"), std::string::npos);
    EXPECT_NE(httpfac::failure_text(56 /* receive error */).find("connection"), std::string::npos);
}

TEST_F(HttpFacilityTest, RequestsGoThroughTheProxyOfTheEnvironment) {
    std::string seen_target;
    server.server.Get(R"(.*)", [&](const httplib::Request& req, httplib::Response& res) {
        seen_target = req.target;
        res.set_content("via proxy", "text/plain");
    });
    server.start();
    // Set after the fixture has cleared the variables; the destructor of proxy_env removes it
    // again.
    setenv("http_proxy", server.url("").c_str(), 1);
    // The host cannot be resolved, so status 200 already means that the proxy was asked.
    auto head = send("http://books.example.invalid/file.pdf");
    ASSERT_EQ(head["status"], 200) << head.dump();
    EXPECT_EQ(read_all(head), "via proxy");
    EXPECT_EQ(seen_target, "http://books.example.invalid/file.pdf");
}

// The selection itself, with the environment and the desktop's answer given.
class ProxyChoiceTest : public ::testing::Test {
protected:
    // A name missing from the map reads as unset, while one mapped to "" reads as set but empty;
    // the two reach choose_proxy() as different values.
    std::map<std::string, std::string> environment;
    std::vector<std::string> desktop = {"direct://"};
    // Each URL the resolver is asked for, which also shows when it was not asked at all.
    std::vector<std::string> asked;

    httpfac::ProxyChoice choose(const std::string& url = "https://books.example.org/a.pdf") {
        return httpfac::choose_proxy(
            url,
            [&](const char* name) -> std::optional<std::string> {
                auto it = environment.find(name);
                return it == environment.end() ? std::nullopt : std::optional(it->second);
            },
            [&](const std::string& target) {
                asked.push_back(target);
                return desktop;
            });
    }
};

using Kind = httpfac::ProxyChoice::Kind;

TEST_F(ProxyChoiceTest, WithoutProxyVariablesTheDesktopsAnswerForTheUrlDecides) {
    desktop = {"http://10.0.0.1:3128", "direct://"};
    EXPECT_EQ(choose(), (httpfac::ProxyChoice{Kind::Proxy, "http://10.0.0.1:3128"}));
    EXPECT_EQ(asked, std::vector<std::string>{"https://books.example.org/a.pdf"});
    desktop = {"direct://"};
    EXPECT_EQ(choose(), (httpfac::ProxyChoice{Kind::Direct, ""}));
    desktop = {};
    EXPECT_EQ(choose().kind, Kind::Direct) << "no answer at all is a direct connection";
}

TEST_F(ProxyChoiceTest, TheFirstProxyLibcurlCanUseWinsAndGenericSocksMeansVersionFive) {
    desktop = {"ftp://10.0.0.9:21", "socks://10.0.0.2:1080", "http://10.0.0.1:3128"};
    EXPECT_EQ(choose(), (httpfac::ProxyChoice{Kind::Proxy, "socks5://10.0.0.2:1080"}));
    desktop = {"unknown://x", "direct://", "http://10.0.0.1:3128"};
    EXPECT_EQ(choose().kind, Kind::Direct);
    // The user and password are part of the URL and must come through unchanged.
    desktop = {"https://user:pw@10.0.0.3:8443"};
    EXPECT_EQ(choose(), (httpfac::ProxyChoice{Kind::Proxy, "https://user:pw@10.0.0.3:8443"}));
}

TEST_F(ProxyChoiceTest, AnyProxyVariableLeavesTheChoiceToTheEnvironment) {
    desktop = {"http://10.0.0.1:3128"};
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        // Assigning the whole map leaves exactly one variable set in each round.
        environment = {{name, "http://127.0.0.1:9"}};
        EXPECT_EQ(choose().kind, Kind::Environment) << name;
    }
    EXPECT_TRUE(asked.empty()) << "the desktop is not asked when the environment decides";
    // Variables that name no proxy for libcurl do not stand in the desktop's way.
    for (const char* name : {"no_proxy", "NO_PROXY", "HTTP_PROXY"}) {
        environment = {{name, "http://127.0.0.1:9"}};
        EXPECT_EQ(choose().kind, Kind::Proxy) << name;
    }
    // choose_proxy() skips empty values, so the desktop's proxy from above decides.
    environment = {{"http_proxy", ""}};
    EXPECT_EQ(choose().kind, Kind::Proxy) << "an empty variable is not set";
}

TEST_F(HttpFacilityTest, CookiesAreKeptInTheCacheFolderAcrossARestart) {
    server.server.Get("/set", [](const httplib::Request&, httplib::Response& res) {
        // Path=/ makes the cookie valid for /check too, and an hour's Max-Age outlasts the restart
        // below.
        res.set_header("Set-Cookie", "session=s1; Max-Age=3600; Path=/");
        res.set_content("set", "text/plain");
    });
    server.server.Get("/check", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server.start();
    ASSERT_TRUE(facility->initialise(app).ok());
    // The body is read to its end on purpose: Transfer::run() saves the cookies before it marks
    // the transfer finished, so after the last chunk the file is there.
    read_all(send(server.url("/set")));
    EXPECT_TRUE(std::filesystem::exists(app.paths().app_cache / "cookies.txt"));
    // Masks out the owner's bits; what is left must be zero, so neither the group nor others can
    // read the cookies.
    EXPECT_EQ(std::filesystem::status(app.paths().app_cache / "cookies.txt").permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    facility = facilities::http(); // as after a restart of the program
    ASSERT_TRUE(facility->initialise(app).ok());
    // Only the name and value go back to the server; Max-Age and Path stay with the client.
    EXPECT_EQ(read_all(send(server.url("/check"))), "session=s1");
}

TEST_F(HttpFacilityTest, CancellingABodyEndsTheTransferAndFreesTheConnection) {
    // Written on a server thread and polled on this one, hence atomic.
    std::atomic<bool> sender_ended{false};
    server.server.Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [&](std::size_t, httplib::DataSink& sink) {
                std::string piece(64 * 1024, 'x');
                std::this_thread::sleep_for(5ms);
                // The provider goes on for as long as writes succeed, so nothing but a closed
                // connection ends this response and runs the callback below.
                return sink.write(piece.data(), piece.size());
            },
            [&](bool) { sender_ended = true; });
    });
    server.start();
    auto head = send(server.url("/endless"));
    ASSERT_EQ(head["status"], 200);
    // Reading one chunk first makes sure that the cancel hits a body already on its way.
    auto first = raw("fetch_read_body", {{"rid", head["rid"]}});
    EXPECT_FALSE(first.bytes.empty());
    EXPECT_EQ(run("fetch_cancel_body", {{"rid", head["rid"]}}), nullptr);
    EXPECT_TRUE(run("fetch_read_body", {{"rid", head["rid"]}}).contains("test_error"));
    // The server notices the closed connection on its own thread, so it gets up to 200 waits of 10
    // ms, about two seconds.
    for (int i = 0; i < 200 && !sender_ended; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(sender_ended) << "the server still sends: the connection was not closed";
}

TEST_F(HttpFacilityTest, ARequestCancelledBeforeItIsSentIsGone) {
    // Nothing has to listen on port 1, as this request is never sent.
    auto rid = run("fetch", {{"clientConfig", {{"url", "http://127.0.0.1:1/"}}}});
    EXPECT_EQ(run("fetch_cancel", {{"rid", rid}}), nullptr);
    EXPECT_TRUE(run("fetch_send", {{"rid", rid}}).contains("test_error"));
}

TEST_F(HttpFacilityTest, RequestIdsAreSharedWithOtherResourcesAndResourcesCloseFreesARequest) {
    std::atomic<bool> sender_ended{false};
    server.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [&](std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(5ms);
                return sink.write("x", 1);
            },
            [&](bool) { sender_ended = true; });
    });
    server.start();
    auto resources = builtin::resources();
    auto close = [&](const Json& rid) { return json_of(call(*resources, app, "close", {{"rid", rid}})); };

    // Another facility's resource (an open file, say) and a request never share an id, and the
    // requests' commands never touch the other's resource.
    struct OpenFile final : Resource {};
    // Added before the first request, so that the file holds an id when the request is given its
    // own.
    auto file = app.resources().add(std::make_shared<OpenFile>());
    ASSERT_TRUE(file.ok());
    auto rid = run("fetch", {{"clientConfig", {{"url", server.url("/slow")}}}});
    ASSERT_TRUE(rid.is_number()) << rid.dump();
    // A larger id shows that both come from one sequence; a count kept only for requests could
    // hand out the file's id again.
    EXPECT_GT(rid.get<ResourceId>(), *file);
    // The id exists but belongs to another kind of resource, so sending fails; cancelling it
    // answers null and changes nothing.
    EXPECT_TRUE(run("fetch_send", {{"rid", *file}}).contains("test_error"));
    EXPECT_EQ(run("fetch_cancel", {{"rid", *file}}), nullptr);
    EXPECT_NE(app.resources().get(*file), nullptr) << "a cancel given a file's id leaves the file open";

    // resources|close on a request that was never sent frees it.
    EXPECT_EQ(close(rid), nullptr);
    EXPECT_TRUE(run("fetch_send", {{"rid", rid}}).contains("test_error"));

    // And on a body being read it ends the transfer and closes its connection.
    auto head = send(server.url("/slow"));
    ASSERT_EQ(head["status"], 200) << head.dump();
    // The first bytes prove that the transfer runs, so the close below has a live connection to
    // end.
    EXPECT_FALSE(raw("fetch_read_body", {{"rid", head["rid"]}}).bytes.empty());
    EXPECT_EQ(close(head["rid"]), nullptr);
    EXPECT_TRUE(run("fetch_read_body", {{"rid", head["rid"]}}).contains("test_error"));
    for (int i = 0; i < 200 && !sender_ended; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(sender_ended) << "the server still sends: the connection was not closed";
    // Closing both requests must leave the unrelated resource in the table.
    EXPECT_NE(app.resources().get(*file), nullptr);
    EXPECT_TRUE(close(head["rid"]).contains("test_error")) << "an id closes once";
}

} // namespace
