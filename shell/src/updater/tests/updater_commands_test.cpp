// updater_check and updater_download_and_install as the page calls them, against an HTTPS
// endpoint that offers signed, tampered and foreign packages.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <fstream>

#include <fake_app.h>
#include <updater_testing.h>

#include "updater_commands.h"

namespace quillmere {
namespace {

using namespace vessa::updater::testing;
using vessa::testing::AnswerBox;
using vessa::testing::FakeApp;
using vessa::testing::ScratchDir;
using Kind = vessa::InvokeAnswer::Kind;
namespace fs = std::filesystem;

constexpr std::uint64_t TWENTY_MIB = 20971520;

class UpdateCommands : public ::testing::Test {
protected:
    void SetUp() override {
        app.mutable_context().version = "6.1.14";
        program = scratch.path() / "quillmere";
        std::ofstream(program) << "the running program";
        fs::permissions(program, fs::perms(0755));
        https.server().Get("/desktopUpdate", [this](const httplib::Request&, httplib::Response& res) {
            if (manifest.empty())
                res.status = 204;
            else
                res.set_content(manifest, "application/json");
        });
        (void)vessa::updater::take_relaunch_request();
    }

    // Offers `version` with the package at `path` and the signature given.
    void offer(const std::string& version, const std::string& path, const std::string& signature = "s") {
        vessa::Json m = vessa::Json::object();
        m["version"] = version;
        m["notes"] = "Notes for " + version;
        m["pub_date"] = "2025-03-05T08:07:09Z";
        m["url"] = https.origin() + path;
        m["signature"] = signature;
        manifest = m.dump();
    }

    void serve_package(const std::string& path, std::vector<std::uint8_t> bytes) {
        https.server().Get(path, [bytes = std::move(bytes)](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
        });
    }

    UpdaterBuilderSource source() {
        return [this](vessa::AppHandle&) -> vessa::Result<vessa::updater::UpdaterBuilder> {
            vessa::updater::UpdaterConfig config;
            config.endpoints = {https.origin() + "/desktopUpdate?brand=quillmere&target={{target}}-{{arch}}"
                                                 "&currentVersion={{current_version}}"};
            config.pubkey = pubkey_base64("build");
            config.current_version = "6.1.14";
            config.executable = program;
            config.max_package_bytes = 32 * 1024 * 1024;
            vessa::updater::UpdaterBuilder builder(std::move(config));
            builder.extra_ca_file(ca_file());
            return builder;
        };
    }

    std::shared_ptr<AnswerBox> run(void (*command)(vessa::AppHandle&, vessa::Invoke, const UpdaterBuilderSource&),
                                   vessa::Json args) {
        auto responder = std::make_shared<AnswerBox>();
        command(app, vessa::Invoke("command", std::move(args), "main", responder), source());
        return responder;
    }

    std::string check(vessa::Json args = vessa::Json::object()) {
        auto answer = run(updater_check, std::move(args))->wait();
        if (!answer)
            return "<no answer>";
        return answer->kind == Kind::Error ? "<rejected> " + answer->error : answer->json;
    }

    std::string install_failure(vessa::Json args = vessa::Json::object()) {
        auto answer = run(updater_download_and_install, std::move(args))->wait(std::chrono::seconds(30));
        if (!answer)
            return "<no answer>";
        return answer->kind == Kind::Error ? answer->error : "<resolved> " + answer->json;
    }

    std::vector<vessa::Json> progress_events() const {
        std::vector<vessa::Json> events;
        for (const auto& event : app.emitted()) {
            if (event.name == UPDATE_PROGRESS_EVENT)
                events.push_back(event.payload);
        }
        return events;
    }

    std::string program_text() const {
        auto bytes = read_file(program);
        return {bytes.begin(), bytes.end()};
    }

    // Stands for the program's installation folder.
    ScratchDir scratch;
    fs::path program;
    FakeApp app;
    HttpsServer https;
    std::string manifest;
};

TEST_F(UpdateCommands, check_describes_the_offer_with_its_members_in_order) {
    EXPECT_EQ(
        check({{"token", nullptr}}),
        R"({"available":false,"version":null,"current_version":"6.1.14","notes":null,"pub_date":null,"mandatory":false})");
    offer("6.2.0", "/p.tar.gz");
    EXPECT_EQ(check(), R"({"available":true,"version":"6.2.0","current_version":"6.1.14","notes":"Notes for 6.2.0",)"
                       R"("pub_date":"2025-03-05 8:07:09.0 +00:00:00","mandatory":false})");
    utsname names{};
    ::uname(&names);
    EXPECT_EQ(https.requests().at(0).path,
              "/desktopUpdate?brand=quillmere&target=linux-" + std::string(names.machine) + "&currentVersion=6.1.14");
}

TEST_F(UpdateCommands, the_token_goes_as_a_bearer_header_and_no_token_sends_none) {
    offer("6.2.0", "/p.tar.gz");
    check({{"token", "eyJhbGciOi.payload.sig"}});
    check({{"token", nullptr}});
    check();
    auto seen = https.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].header("authorization"), "Bearer eyJhbGciOi.payload.sig");
    EXPECT_FALSE(seen[1].has("authorization"));
    EXPECT_FALSE(seen[2].has("authorization"));
}

TEST_F(UpdateCommands, a_token_that_cannot_be_a_header_is_refused_before_any_request) {
    using Command = void (*)(vessa::AppHandle&, vessa::Invoke, const UpdaterBuilderSource&);
    for (Command command : std::initializer_list<Command>{updater_check, updater_download_and_install}) {
        auto answer = run(command, {{"token", "abc\r\nX-Injected: 1"}})->wait();
        ASSERT_TRUE(answer && answer->kind == Kind::Error);
        EXPECT_EQ(answer->error, "Invalid auth header: failed to parse header value");
    }
    EXPECT_TRUE(https.requests().empty());
}

TEST_F(UpdateCommands, a_failed_check_and_a_missing_offer_have_their_own_texts) {
    manifest = R"({"version": "6.2", "url": "https://u.test/p", "signature": "s"})";
    EXPECT_EQ(check(),
              "<rejected> Update check failed: the release manifest's version \"6.2\" is not a semantic version");
    EXPECT_EQ(install_failure(),
              "Update check failed: the release manifest's version \"6.2\" is not a semantic version");
    manifest.clear();
    EXPECT_EQ(install_failure(), "No update available");
    offer("6.1.9", "/old.tar.gz");
    EXPECT_EQ(install_failure(), "No update available");
}

TEST_F(UpdateCommands, a_missing_package_names_its_status_and_leaves_the_program) {
    offer("6.2.0", "/status/404/quillmere.tar.gz");
    https.server().Get("/status/404/quillmere.tar.gz",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    EXPECT_EQ(install_failure(), "Update install failed: Download request failed with status: 404 Not Found");
    EXPECT_EQ(program_text(), "the running program");
}

TEST_F(UpdateCommands, a_download_without_a_length_reports_growing_bytes_at_zero_percent) {
    offer("6.2.0", "/nolength.tar.gz");
    https.server().Get("/nolength.tar.gz", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 100000)
                return sink.done(), true;
            std::string chunk(10000, 'n');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    EXPECT_EQ(install_failure(), "Update install failed: the update signature is not a minisign signature");
    auto events = progress_events();
    ASSERT_FALSE(events.empty());
    std::uint64_t previous = 0;
    for (const auto& event : events) {
        EXPECT_EQ(event.dump().substr(0, 14), R"({"downloaded":)");
        EXPECT_TRUE(event["total"].is_null());
        EXPECT_EQ(event["percentage"].get<double>(), 0.0);
        EXPECT_GT(event["downloaded"].get<std::uint64_t>(), previous);
        previous = event["downloaded"].get<std::uint64_t>();
    }
    EXPECT_EQ(previous, 100000u);
}

TEST_F(UpdateCommands, a_download_of_twenty_mebibytes_ends_on_its_whole_length_at_a_hundred_percent) {
    offer("6.2.0", "/twenty.tar.gz");
    serve_package("/twenty.tar.gz", std::vector<std::uint8_t>(TWENTY_MIB, 0x5a));
    install_failure();
    auto events = progress_events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().dump(), R"({"downloaded":20971520,"total":20971520,"percentage":100.0})");
    for (const auto& event : events)
        EXPECT_EQ(event["total"], TWENTY_MIB);
}

TEST_F(UpdateCommands, a_signed_package_replaces_the_program_and_restarts_without_answering) {
    std::string new_program = "the new program " + std::string(5000, '!');
    auto package = make_archive({{"quillmere", ArchiveEntry::Kind::File, new_program}});
    offer("6.2.0", "/good.tar.gz", minisign_sign(package, "build"));
    serve_package("/good.tar.gz", package);
    struct stat before {};
    ::stat(program.c_str(), &before);

    auto responder = run(updater_download_and_install, {{"token", "tok"}});
    EXPECT_FALSE(responder->wait(std::chrono::milliseconds(300)));
    EXPECT_EQ(program_text(), new_program);
    struct stat after {};
    ::stat(program.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(vessa::updater::take_relaunch_request(), program);
    auto seen = https.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].header("authorization"), "Bearer tok");
}

TEST_F(UpdateCommands, tampered_and_foreign_packages_are_refused_and_the_program_stays) {
    auto package = make_archive({{"quillmere", ArchiveEntry::Kind::File, "a new program"}});
    auto tampered = package;
    tampered[tampered.size() / 2] ^= 0x20;
    serve_package("/tampered.tar.gz", tampered);
    serve_package("/foreign.tar.gz", package);
    auto two_files =
        make_archive({{"quillmere", ArchiveEntry::Kind::File, "a"}, {"evil", ArchiveEntry::Kind::File, "b"}});
    serve_package("/two.tar.gz", two_files);

    offer("6.2.0", "/tampered.tar.gz", minisign_sign(package, "build"));
    EXPECT_EQ(install_failure(), "Update install failed: the update's signature does not match its contents");
    offer("6.2.0", "/foreign.tar.gz", minisign_sign(package, "other"));
    EXPECT_NE(install_failure().find("Update install failed: the update was signed with another key"),
              std::string::npos);
    offer("6.2.0", "/two.tar.gz", minisign_sign(two_files, "build"));
    EXPECT_EQ(install_failure(), "Update install failed: the update package holds more than one entry");
    offer("6.2.0", "/foreign.tar.gz", "untrusted comment: nothing\nnot a signature\n");
    EXPECT_EQ(install_failure(), "Update install failed: the update signature is not a minisign signature");

    EXPECT_EQ(program_text(), "the running program");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"quillmere"});
    EXPECT_FALSE(vessa::updater::take_relaunch_request());
}

} // namespace
} // namespace quillmere
