// The check and the download against an HTTPS server with this run's test authority.

#include <gtest/gtest.h>

#include <cstdlib>

#include <vessa/facilities/updater.h>

#include "updater_testing.h"

namespace vessa::updater {
namespace {

using namespace testing;

// GoogleTest makes a new fixture for each test, so each has its own server, port and request log,
// and counts of requests start at zero. builder() points a configuration at that server, and
// offered() goes through a real check to obtain an Update whose package path the test picks.
class Transfers : public ::testing::Test {
protected:
    UpdaterBuilder
    builder(const std::string& endpoint_path = "/update?target={{target}}-{{arch}}&v={{current_version}}") {
        UpdaterConfig config;
        // The default path keeps its placeholders, which are left for check() to fill in.
        config.endpoints = {https.origin() + endpoint_path};
        config.current_version = "6.1.14";
        config.arch = "x86_64";
        // No test here installs anything, so the path need not exist.
        config.executable = "/nonexistent/quillmere";
        // Short, so that the stall test ends after about a second.
        config.limits.stall_timeout = std::chrono::seconds(1);
        // 65536 bytes, the number the messages of the cap test quote.
        config.max_package_bytes = 64 * 1024;
        UpdaterBuilder b(std::move(config));
        b.extra_ca_file(ca_file());
        return b;
    }

    Update offered(const UpdaterBuilder& b, const std::string& package_path) {
        // The path is captured by value because the handler stays registered and runs on a thread
        // of the server. The signature is just "s": download() does not look at it, only install()
        // does.
        https.server().Get("/update", [this, package_path](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"version":"6.2.0","url":")" + https.origin() + package_path + R"(","signature":"s"})",
                            "application/json");
        });
        // The Updater is a temporary that is gone after this statement. The Update still works
        // because it shares ownership of the configuration and the certificate bundle.
        auto update = b.build()->check();
        EXPECT_TRUE(update && *update) << (update ? "no update" : update.error().message);
        return **update;
    }

    HttpsServer https;
};

TEST_F(Transfers, the_check_fills_the_endpoint_and_offers_only_a_newer_version) {
    // The handler reads this text at each request, and the test changes it only between checks,
    // when no request is running. While it is empty the server answers 204.
    std::string answer;
    https.server().Get("/update", [&](const httplib::Request&, httplib::Response& res) {
        if (answer.empty())
            res.status = 204;
        else
            res.set_content(answer, "application/json");
    });
    auto updater = builder().build();
    ASSERT_TRUE(updater) << updater.error().message;
    auto none = updater->check();
    ASSERT_TRUE(none) << none.error().message;
    // Two layers: the outer result says the check succeeded, the empty optional inside says there
    // is nothing to install.
    EXPECT_FALSE(*none);
    // The target was not set in builder(), so "linux" is the default of the configuration; the
    // other two values come from the fixture.
    EXPECT_EQ(https.requests().at(0).path, "/update?target=linux-x86_64&v=6.1.14");
    EXPECT_EQ(https.requests().at(0).header("Accept"), "application/json");

    // A lower patch number, the running version itself, a pre-release of it, and a lower minor
    // number whose large patch number must not count.
    for (const char* older : {"6.1.9", "6.1.14", "6.1.14-rc.1", "6.0.99"}) {
        answer = std::string(R"({"version":")") + older + R"(","url":"https://u.test/p","signature":"s"})";
        auto update = updater->check();
        ASSERT_TRUE(update) << update.error().message;
        EXPECT_FALSE(*update) << older << " was offered over 6.1.14";
    }
    answer =
        R"({"version":"6.10.0","notes":"n","pub_date":"2025-03-05T08:07:09.5+01:00","url":"https://u.test/p","signature":"s"})";
    auto update = updater->check();
    // Both layers are asserted, since the lines below dereference both.
    ASSERT_TRUE(update && *update);
    EXPECT_EQ((*update)->version, "6.10.0");
    EXPECT_EQ((*update)->current_version, "6.1.14");
    EXPECT_EQ((*update)->notes, "n");
    // The date arrives as display text in its own offset, not as the manifest wrote it.
    EXPECT_EQ((*update)->date, "2025-03-05 8:07:09.5 +01:00:00");
}

TEST_F(Transfers, a_check_that_cannot_be_trusted_fails) {
    https.server().Get("/update", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    // The message holds the status and its standard reason; the body "oops" does not appear in it.
    auto failed = builder().build()->check();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "the update endpoint answered 500 Internal Server Error");

    // Without the test authority the server's certificate is not trusted.
    UpdaterBuilder untrusted = builder();
    // An empty path replaces the one set by builder(), and build() then makes no bundle.
    untrusted.extra_ca_file({});
    EXPECT_FALSE(untrusted.build()->check());

    UpdaterConfig plain;
    // The right host and port, so the scheme is the only thing wrong with this address.
    plain.endpoints = {"http://127.0.0.1:" + std::to_string(https.port()) + "/update"};
    plain.current_version = "6.1.14";
    auto refused = UpdaterBuilder(plain).build()->check();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the address is not an https address");
    // Only the check answered with 500 was recorded. The one without the authority ends in the TLS
    // handshake, before a request is read, and the http address leaves no request either.
    EXPECT_EQ(https.requests().size(), 1u);
}

TEST_F(Transfers, headers_go_with_both_requests_and_a_redirect_drops_the_authorization) {
    // The target is the same server under the name "localhost", which makes it another host and
    // therefore another origin.
    https.server().Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(https.origin("localhost") + "/package");
    });
    https.server().Get("/package", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("package bytes", "application/octet-stream");
    });
    auto b = builder();
    // The headers have to be set before offered() is called, because build() copies the
    // configuration.
    ASSERT_TRUE(b.header("authorization", "Bearer secret-token"));
    ASSERT_TRUE(b.header("X-Channel", "beta"));
    auto update = offered(b, "/moved");
    auto package = update.download({});
    ASSERT_TRUE(package) << package.error().message;
    EXPECT_EQ(std::string(package->begin(), package->end()), "package bytes");

    auto seen = https.requests();
    // The check, the redirecting address and the redirect's target, in this order.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].header("authorization"), "Bearer secret-token");
    EXPECT_EQ(seen[1].path, "/moved");
    EXPECT_EQ(seen[1].header("authorization"), "Bearer secret-token");
    EXPECT_EQ(seen[1].header("Accept"), "application/octet-stream");
    EXPECT_EQ(seen[1].header("User-Agent"), "vessa-updater/1.0.0");
    EXPECT_EQ(seen[2].host, "localhost:" + std::to_string(https.port()));
    // The credentials stay with the host they were meant for, while the ordinary header X-Channel
    // is sent on.
    EXPECT_FALSE(seen[2].has("authorization"));
    EXPECT_EQ(seen[2].header("X-Channel"), "beta");
}

TEST_F(Transfers, a_redirect_away_from_https_is_not_followed) {
    https.server().Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
        // Same address and port as the server, only the scheme differs, so the refusal is about
        // leaving https.
        res.set_redirect("http://127.0.0.1:" + std::to_string(https.port()) + "/package");
    });
    auto package = offered(builder(), "/moved").download({});
    ASSERT_FALSE(package);
    EXPECT_EQ(package.error().message, "a redirect led away from https");
}

TEST_F(Transfers, a_status_outside_2xx_names_the_status_and_its_reason) {
    https.server().Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    auto package = offered(builder(), "/gone").download({});
    ASSERT_FALSE(package);
    EXPECT_EQ(package.error().message, "Download request failed with status: 404 Not Found");
}

TEST_F(Transfers, the_cap_refuses_an_announced_length_before_any_byte_and_a_growing_body_as_it_passes) {
    https.server().Get("/announced", [](const httplib::Request&, httplib::Response& res) {
        // One byte over the cap, sent with a Content-Length that gives it away.
        res.set_content(std::string(64 * 1024 + 1, 'x'), "application/octet-stream");
    });
    https.server().Get("/growing", [](const httplib::Request&, httplib::Response& res) {
        // Chunked, so no length is announced and only counting can stop it. The server would send
        // 25 pieces of 8192 bytes, 204800 in all; eight of them make exactly 65536, so the cap is
        // passed with the ninth.
        res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 200 * 1024)
                return sink.done(), true;
            std::string chunk(8192, 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    int chunks = 0;
    auto count = [&](std::size_t, std::uint64_t, std::optional<std::uint64_t>) { ++chunks; };
    auto announced = offered(builder(), "/announced").download(count);
    ASSERT_FALSE(announced);
    EXPECT_EQ(announced.error().message, "the update package is larger than 65536 bytes");
    // The refusal came from the response head, before a chunk reached the observer.
    EXPECT_EQ(chunks, 0);

    std::uint64_t last = 0;
    auto growing = offered(builder(), "/growing").download([&](std::size_t, std::uint64_t downloaded, auto total) {
        last = downloaded;
        EXPECT_FALSE(total);
    });
    ASSERT_FALSE(growing);
    EXPECT_EQ(growing.error().message, "the update package is larger than 65536 bytes");
    // The cap is tested before the observer is called, so the count it saw last cannot lie above
    // the cap.
    EXPECT_LE(last, 64u * 1024);
}

TEST_F(Transfers, a_download_that_stops_sending_fails_after_the_stall_limit) {
    https.server().Get("/stall", [](const httplib::Request&, httplib::Response& res) {
        // Announces 1000 bytes, delivers ten and then goes silent.
        res.set_content_provider(1000, "application/octet-stream",
                                 [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset == 0)
                                         return sink.write("0123456789", 10);
                                     // Longer than the stall limit of one second, so the client
                                     // has to give up first.
                                     std::this_thread::sleep_for(std::chrono::seconds(3));
                                     return false;
                                 });
    });
    auto started = std::chrono::steady_clock::now();
    auto package = offered(builder(), "/stall").download({});
    ASSERT_FALSE(package);
    EXPECT_EQ(package.error().message, "the transfer stalled: nothing arrived for 1 s");
    // Less than the server's pause, which shows that the client ended the transfer itself and did
    // not just see the connection close.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(Transfers, the_proxy_variables_of_the_environment_are_not_used) {
    https.server().Get("/package", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("direct", "application/octet-stream");
    });
    // If one of these were honoured, the request would go to port 9 on loopback and not to the
    // test's server. Both spellings are set because libcurl-style clients read either.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, "http://127.0.0.1:9/", 1);
    auto package = offered(builder(), "/package").download({});
    // Removed before the assertion, which may leave the function, so that later tests in this
    // process do not inherit them.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    ASSERT_TRUE(package) << package.error().message;
    EXPECT_EQ(std::string(package->begin(), package->end()), "direct");
}

// Needs no server: header() checks the value when it is added, before any request exists.
TEST(UpdaterBuilder, refuses_a_header_value_with_a_control_character) {
    UpdaterBuilder builder(UpdaterConfig{});
    // Line feed, carriage return, null and DEL. The third one passes its length of 10 because the
    // constructor would otherwise stop at the null and see only "Bearer a".
    for (const std::string& value : {std::string("Bearer a\nInjected: 1"), std::string("Bearer a\rb"),
                                     std::string("Bearer a\0b", 10), std::string("a\x7f")}) {
        auto added = builder.header("authorization", value);
        ASSERT_FALSE(added) << value;
        EXPECT_EQ(added.error().message, "failed to parse header value");
    }
    EXPECT_TRUE(builder.header("authorization", "Bearer eyJ.ab-c_d~"));
    // The four refused values left nothing behind; only the accepted one is stored.
    EXPECT_TRUE(builder.config().headers.size() == 1);
}

} // namespace
} // namespace vessa::updater
