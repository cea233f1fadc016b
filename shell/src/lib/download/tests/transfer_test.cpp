// The request side that both download commands share, driven through download_file_to_memory:
// argument decoding, the status rules, redirects, headers, the proxy variables and time-outs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "download_test_support.h"
#include "loopback_server.h"

namespace quillmere {
namespace {

using testing::Connection;
using testing::LoopbackServer;
using testing::ReceivedRequest;

std::string as_text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

class TransferTest : public ::testing::Test {
protected:
    testing::ScratchDir m_temp;
    testing::FakeApp m_app{m_temp.path()};

    vessa::InvokeAnswer fetch(const std::string& url, vessa::Json headers = nullptr,
                              const TransferLimits& limits = {}) {
        return testing::run_to_memory(m_app, testing::download_args(next_id(), url, "book.pdf", std::move(headers)),
                                      limits);
    }

    static std::string next_id() {
        static std::atomic<int> counter{0};
        return "transfer-" + std::to_string(counter++);
    }
};

TEST_F(TransferTest, OnlyStatus200IsAcceptedAndFailuresAreWordedByKind) {
    LoopbackServer server([](const ReceivedRequest& request, Connection& connection) {
        int status = std::stoi(request.target.substr(1));
        connection.respond(status, {"Content-Length: 4"}, status == 204 ? "" : "body");
    });
    auto ok = fetch(server.url("/200"));
    ASSERT_EQ(ok.kind, vessa::InvokeAnswer::Kind::Bytes) << ok.error;
    EXPECT_EQ(as_text(ok.bytes), "body");

    for (int status : {203, 204, 206, 304}) {
        auto answer = fetch(server.url("/" + std::to_string(status)));
        EXPECT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Error);
        EXPECT_EQ(answer.error, "HTTP error: " + std::to_string(status));
    }
    // The text names the address, but never its query or fragment: signed URLs carry tokens there.
    for (int status : {400, 404, 500, 503}) {
        auto url = server.url("/" + std::to_string(status));
        auto answer = fetch(url + "?token=sekrit#sig=sekrit2");
        EXPECT_TRUE(answer.error.starts_with("Failed to send request: ")) << answer.error;
        EXPECT_NE(answer.error.find(std::to_string(status)), std::string::npos) << answer.error;
        EXPECT_NE(answer.error.find("(" + url + ")"), std::string::npos) << answer.error;
        EXPECT_EQ(answer.error.find("sekrit"), std::string::npos) << answer.error;
    }
}

TEST(UrlForMessage, LeavesOutUserInformationQueryAndFragment) {
    struct Case {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://content.example/books/a.pdf", "https://content.example/books/a.pdf"},
        {"https://content.example/a.pdf?X-Signature=abc&exp=1", "https://content.example/a.pdf"},
        {"https://content.example/a.pdf#page=2", "https://content.example/a.pdf"},
        {"https://user:pass@content.example:8443/a.pdf", "https://content.example:8443/a.pdf"},
        {"https://content.example?next=https://u:p@x/", "https://content.example"},
        {"not a url ? at all", "not a url "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(url_for_message(c.url), c.shown) << c.url;
}

TEST_F(TransferTest, ArgumentsAreCheckedBeforeAnyRequest) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) { connection.respond(200, {}, "x"); });
    struct Case {
        vessa::Json args;
        std::string error;
    };
    const std::string url = server.url("/book");
    const Case cases[] = {
        {{{"url", url}, {"filename", "a"}},
         "invalid args `id` for command `download_file_to_memory`: command download_file_to_memory missing required "
         "key id"},
        {{{"id", "1"}, {"url", 5}, {"filename", "a"}}, "invalid args `url` for command `download_file_to_memory`: "},
        {{{"id", "1"}, {"url", url}}, "invalid args `filename` for command `download_file_to_memory`: "},
        {{{"id", "1"}, {"url", url}, {"filename", "a"}, {"headers", "accept"}},
         "invalid args `headers` for command `download_file_to_memory`: "},
        {{{"id", "1"}, {"url", url}, {"filename", "a"}, {"headers", {{"accept", 1}}}},
         "invalid args `headers` for command `download_file_to_memory`: "},
    };
    for (const auto& c : cases) {
        auto answer = testing::run_to_memory(m_app, c.args);
        EXPECT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Error);
        EXPECT_TRUE(answer.error.starts_with(c.error)) << answer.error;
    }
    EXPECT_TRUE(server.requests().empty());

    // Null headers mean none.
    auto answer = testing::run_to_memory(m_app, {{"id", "n"}, {"url", url}, {"filename", "a"}, {"headers", nullptr}});
    EXPECT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Bytes) << answer.error;
}

TEST_F(TransferTest, GivenHeadersAreSentAndReplaceTheClientDefaults) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) { connection.respond(200, {}, "x"); });
    ASSERT_EQ(fetch(server.url("/a")).kind, vessa::InvokeAnswer::Kind::Bytes);
    ASSERT_EQ(fetch(server.url("/b"), {{"User-Agent", "reader/1"}, {"accept", "*/*"}, {"X-Empty", ""}}).kind,
              vessa::InvokeAnswer::Kind::Bytes);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_TRUE(requests[0].headers["user-agent"].starts_with("libcurl/")) << requests[0].headers["user-agent"];
    EXPECT_EQ(requests[1].headers["user-agent"], "reader/1");
    EXPECT_EQ(requests[1].headers["accept"], "*/*");
    ASSERT_TRUE(requests[1].headers.contains("x-empty"));
    EXPECT_EQ(requests[1].headers["x-empty"], "");
}

TEST_F(TransferTest, AHeaderThatWouldAddRequestLinesFailsTheRequest) {
    LoopbackServer server([](const ReceivedRequest&, Connection& connection) { connection.respond(200, {}, "x"); });
    for (const vessa::Json& headers : {vessa::Json{{"X-A", "1\r\nX-Injected: yes"}}, vessa::Json{{"X-A\r\nX-B", "1"}},
                                       vessa::Json{{"Bad Name", "1"}}}) {
        auto answer = fetch(server.url("/a"), headers);
        EXPECT_TRUE(answer.error.starts_with("Failed to send request: ")) << answer.error;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TransferTest, RedirectsAreFollowedFiveTimesAndTheSixthFails) {
    // "/hop/N" redirects N more times, with relative and absolute Locations in turn.
    LoopbackServer* self = nullptr;
    LoopbackServer server([&](const ReceivedRequest& request, Connection& connection) {
        int left = std::stoi(request.target.substr(5));
        if (left == 0)
            return connection.respond(200, {"Content-Length: 4"}, "done");
        std::string next = "/hop/" + std::to_string(left - 1);
        connection.respond(left % 2 ? 302 : 301, {"Location: " + (left % 2 ? next : self->url(next))});
    });
    self = &server;
    auto five = fetch(server.url("/hop/5"));
    ASSERT_EQ(five.kind, vessa::InvokeAnswer::Kind::Bytes) << five.error;
    EXPECT_EQ(as_text(five.bytes), "done");
    EXPECT_EQ(server.requests().size(), 6u);

    auto six = fetch(server.url("/hop/6") + "?token=sekrit");
    EXPECT_TRUE(six.error.starts_with("Failed to send request: ")) << six.error;
    EXPECT_NE(six.error.find("redirect"), std::string::npos) << six.error;
    EXPECT_EQ(six.error.find("sekrit"), std::string::npos) << six.error;
}

TEST_F(TransferTest, AuthorizationIsNeverSentAfterARedirect) {
    // One server answers both on 127.0.0.1 and on "localhost", so the chain covers a same-host
    // redirect (which curl itself would send the header along) and a change of host.
    LoopbackServer* self = nullptr;
    LoopbackServer server([&](const ReceivedRequest& request, Connection& connection) {
        std::string port = std::to_string(self->port());
        if (request.target == "/start")
            return connection.respond(307, {"Location: /same-host"});
        if (request.target == "/same-host")
            return connection.respond(308, {"Location: http://localhost:" + port + "/other-host"});
        connection.respond(200, {"Content-Length: 2"}, "ok");
    });
    self = &server;
    auto answer = fetch(server.url("/start"), {{"Authorization", "Bearer secret"}, {"X-Kept", "1"}});
    ASSERT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Bytes) << answer.error;
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].headers["authorization"], "Bearer secret");
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_FALSE(requests[i].headers.contains("authorization")) << requests[i].target;
        EXPECT_EQ(requests[i].headers["x-kept"], "1") << requests[i].target;
    }
}

TEST_F(TransferTest, ARedirectWithoutLocationOrToAnotherSchemeIsNotFollowed) {
    LoopbackServer server([](const ReceivedRequest& request, Connection& connection) {
        if (request.target == "/nowhere")
            return connection.respond(302, {});
        connection.respond(302, {"Location: file:///etc/passwd"});
    });
    EXPECT_EQ(fetch(server.url("/nowhere")).error, "HTTP error: 302");
    auto answer = fetch(server.url("/file"));
    EXPECT_TRUE(answer.error.starts_with("Failed to send request: ")) << answer.error;
    EXPECT_EQ(fetch("file:///etc/hostname").error.substr(0, 24), "Failed to send request: ");
}

TEST_F(TransferTest, ProxyVariablesOfTheEnvironmentAreIgnored) {
    LoopbackServer server(
        [](const ReceivedRequest&, Connection& connection) { connection.respond(200, {}, "direct"); });
    // A port that nothing listens on: a client that used the proxy could not connect.
    LoopbackServer dead([](const ReceivedRequest&, Connection&) {});
    std::string dead_proxy = "http://127.0.0.1:1";
    const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"};
    for (const char* name : names)
        ::setenv(name, dead_proxy.c_str(), 1);
    auto answer = fetch(server.url("/book"));
    for (const char* name : names)
        ::unsetenv(name);
    ASSERT_EQ(answer.kind, vessa::InvokeAnswer::Kind::Bytes) << answer.error;
    EXPECT_EQ(as_text(answer.bytes), "direct");
}

TEST_F(TransferTest, ConnectionFailuresAreSendFailures) {
    int port = 0;
    {
        LoopbackServer closed([](const ReceivedRequest&, Connection&) {});
        port = closed.port();
    }
    auto refused = fetch("http://127.0.0.1:" + std::to_string(port) + "/book");
    EXPECT_TRUE(refused.error.starts_with("Failed to send request: ")) << refused.error;
    EXPECT_TRUE(fetch("not a url").error.starts_with("Failed to send request: "));
    LoopbackServer silent([](const ReceivedRequest&, Connection&) {});
    EXPECT_TRUE(fetch(silent.url("/empty")).error.starts_with("Failed to send request: "));
}

TEST_F(TransferTest, AStalledDownloadFailsAfterTheReadTimeOutWhileOthersFinish) {
    LoopbackServer server([](const ReceivedRequest& request, Connection& connection) {
        if (request.target == "/quick")
            return connection.respond(200, {"Content-Length: 5"}, "quick");
        if (request.target == "/stall-head")
            return connection.hold();
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        connection.send(std::string(3000, 'a'));
        connection.hold();
    });
    TransferLimits limits;
    limits.read_timeout = std::chrono::milliseconds(800);
    auto started = std::chrono::steady_clock::now();
    auto stalled = std::async(std::launch::async, [&] { return fetch(server.url("/stall-body"), nullptr, limits); });
    auto stalled_head =
        std::async(std::launch::async, [&] { return fetch(server.url("/stall-head"), nullptr, limits); });

    auto quick = fetch(server.url("/quick"));
    EXPECT_EQ(as_text(quick.bytes), "quick");
    EXPECT_EQ(stalled.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "the quick download had to wait for the stalled one";

    auto body_answer = stalled.get();
    auto head_answer = stalled_head.get();
    auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(body_answer.error.starts_with("Failed to read chunk: ")) << body_answer.error;
    EXPECT_TRUE(head_answer.error.starts_with("Failed to send request: ")) << head_answer.error;
    EXPECT_GE(elapsed, std::chrono::milliseconds(800));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

} // namespace
} // namespace quillmere
