/*
 * Runs the context generator as a program of its own on a scratch copy of the real configuration,
 * and judges it by its exit code, its printed text and the files it writes. The fixture holds the
 * configuration, the capability and the settings in memory. A test changes those members first,
 * and run() then writes them out and starts the tool. One test breaks a single input per case and
 * expects a telling failure; the others read back the generated source or the raw icon pixels.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <png.h>

#include <vessa/context.h>
#include <vessa/json.h>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using vessa::Json;
using vessa::testing::run_tool;
using vessa::testing::ScratchDir;

constexpr const char* PUBKEY = "UNTRUSTED-COMMENT-AND-KEY-THAT-MUST-NOT-BE-PRINTED";

Json read_json(const fs::path& path) {
    std::ifstream file(path);
    return Json::parse(file);
}

// The program's real configuration and capability in a scratch folder, so that each case can
// break one thing and run the tool on it.
class GenContext : public ::testing::Test {
public:
    // Sets afresh each member that run() writes to a file, so a test can call it again to undo its
    // own changes.
    void SetUp() override {
        m_config = read_json(fs::path(VESSA_PROGRAM_CONFIG_DIR) / "vessa.conf.json");
        m_capability = read_json(fs::path(VESSA_PROGRAM_CONFIG_DIR) / "capabilities" / "default.json");
        m_settings = "QM_API_HOST=api.example\nQM_WEBAPP_HOST=app.example\nQM_WEBAPP_TEST_HOST=test.example\n"
                     "QM_AUTHORS=Makers\nQM_UPDATER_PUBKEY=" +
                     std::string(PUBKEY) + "\n";
    }

    // Writes the three inputs from the members on each call, so one test may change them and run
    // the tool several times. The extra arguments follow the fixed ones.
    vessa::testing::ToolRun run(const std::vector<std::string>& extra = {}) {
        m_dir.write("config.json", m_config.dump());
        m_dir.write("capabilities/default.json", m_capability.dump());
        m_dir.write("settings.txt", m_settings);
        std::vector<std::string> args = {"--config",       (m_dir.path() / "config.json").string(),
                                         "--capabilities", (m_dir.path() / "capabilities").string(),
                                         "--permissions",  VESSA_PERMISSIONS_DIR,
                                         "--settings",     (m_dir.path() / "settings.txt").string(),
                                         "--output",       (m_dir.path() / "out" / "context.cpp").string(),
                                         "--icon-output",  (m_dir.path() / "out" / "icon.rgba").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_tool(VESSA_GEN_CONTEXT, args);
    }

    Json& permissions() { return m_capability["permissions"]; }

    ScratchDir m_dir;
    Json m_config, m_capability;
    std::string m_settings;
};

TEST_F(GenContext, TheProgramsFilesResolve) {
    const auto result = run();
    ASSERT_EQ(result.exit_code, 0) << result.output;
    std::ifstream source(m_dir.path() / "out" / "context.cpp");
    std::stringstream text;
    text << source.rdbuf();
    EXPECT_NE(text.str().find("plugin:window|title"), std::string::npos);
    // The host in this address is the QM_API_HOST value from SetUp(), so finding it shows that a
    // setting reached the generated source.
    EXPECT_NE(text.str().find("https://api.example/api/qm/v14/desktopUpdate?brand=quillmere"), std::string::npos);
    EXPECT_EQ(result.output.find(PUBKEY), std::string::npos);
}

struct BrokenCase {
    const char* name;
    // The lambdas capture nothing and get the fixture as a GenContext&. Its members must be public
    // for that: the test body belongs to a derived class, which could not use protected members
    // through a reference to the base.
    std::function<void(GenContext&)> breaks;
    const char* message;
};

TEST_F(GenContext, WhatDoesNotResolveFailsTheBuild) {
    const std::vector<BrokenCase> cases = {
        {"unknown permission", [](GenContext& t) { t.permissions().push_back("fs:allow-read-everything"); },
         "unknown permission fs:allow-read-everything"},
        {"unknown permission kind", [](GenContext& t) { t.permissions().push_back("fs:grant-read-file"); },
         "unknown permission fs:grant-read-file"},
        {"unknown facility", [](GenContext& t) { t.permissions().push_back("telepathy:allow-read-minds"); },
         "unknown facility \"telepathy\""},
        {"permission without facility", [](GenContext& t) { t.permissions().push_back("allow-read-file"); },
         "not a permission of the form"},
        {"path scope that is not a string",
         [](GenContext& t) {
             t.permissions().push_back({{"identifier", "fs:allow-exists"}, {"allow", {{{"path", 5}}}}});
         },
         "path must be string"},
        {"path scope with an unknown folder",
         [](GenContext& t) {
             t.permissions().push_back({{"identifier", "fs:allow-exists"}, {"allow", {{{"path", "$NOWHERE/**"}}}}});
         },
         "unknown folder variable"},
        {"relative path scope",
         [](GenContext& t) {
             t.permissions().push_back({{"identifier", "fs:allow-exists"}, {"allow", {{{"path", "data/**"}}}}});
         },
         "is not absolute"},
        {"URL scope without a scheme",
         [](GenContext& t) {
             t.permissions().push_back({{"identifier", "http:allow-fetch"}, {"allow", {{{"url", "//example"}}}}});
         },
         "has no scheme"},
        {"scope key of another facility",
         [](GenContext& t) {
             t.permissions().push_back({{"identifier", "http:allow-fetch"}, {"allow", {{{"path", "$APPDATA"}}}}});
         },
         "lacks \"url\""},
        {"scope on a facility without scopes",
         [](GenContext& t) {
             t.permissions().push_back(
                 {{"identifier", "core:app:allow-version"}, {"allow", {{{"url", "https://**"}}}}});
         },
         "takes no scope"},
        {"misspelt window flag", [](GenContext& t) { t.m_config["app"]["windows"][0]["resizeable"] = true; },
         "unknown member \"resizeable\""},
        {"build setting not given", [](GenContext& t) { t.m_settings = "QM_API_HOST=api.example\n"; },
         "is used by the configuration but not given"},
        {"remote capability", [](GenContext& t) { t.m_capability["local"] = false; }, "must be local"},
        {"call body limit that is no byte count",
         [](GenContext& t) { t.m_config["app"]["security"]["maxCallBodyBytes"] = "160 MiB"; },
         "app.security.maxCallBodyBytes must be number"},
    };
    for (const auto& c : cases) {
        // gtest has already called this once before the body. Calling it again drops the change of
        // the case before; without it the second case would still carry the first one's unknown
        // permission and could stop at that message instead of its own.
        SetUp();
        c.breaks(*this);
        const auto result = run();
        EXPECT_NE(result.exit_code, 0) << c.name;
        // A failing exit alone could have another cause, so the message must be the one that
        // belongs to this case.
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << ": " << result.output;
        EXPECT_EQ(result.output.find(PUBKEY), std::string::npos) << c.name;
    }
}

TEST_F(GenContext, ADenyPermissionRemovesTheCommand) {
    // The grants of the default capability stay in place, and TheProgramsFilesResolve finds the
    // title command with them. Its absence here therefore shows that a deny wins over a grant.
    permissions().push_back("core:window:deny-title");
    ASSERT_EQ(run().exit_code, 0);
    std::ifstream source(m_dir.path() / "out" / "context.cpp");
    std::stringstream text;
    text << source.rdbuf();
    // The quotes are part of the search, so a longer command that merely starts with this name
    // would not count. The theme command must remain, which shows that the deny took one command
    // and not the whole group.
    EXPECT_EQ(text.str().find("\"plugin:window|title\""), std::string::npos);
    EXPECT_NE(text.str().find("\"plugin:window|theme\""), std::string::npos);
}

std::vector<std::uint8_t> read_icon(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators copy the bytes without skipping whitespace. A file that cannot be
    // opened gives an empty vector, which the size checks of the caller catch.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(GenContext, TheIconIsScaledFromAPngOrDrawnInTheBrandColour) {
    // A 2 x 2 PNG: red on top, half-transparent green below.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 128, 0, 255, 0, 128};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    const auto png = m_dir.path() / "icon.png";
    // The second 0 leaves the row stride to libpng: 2 pixels of 4 bytes make 8 bytes a row, 16 for
    // the image.
    ASSERT_TRUE(png_image_write_to_file(&image, png.c_str(), 0, pixels, 0, nullptr));

    ASSERT_EQ(run({"--icon", png.string()}).exit_code, 0);
    auto icon = read_icon(m_dir.path() / "out" / "icon.rgba");
    ASSERT_EQ(icon.size(), 256u * 256u * 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(icon.begin(), icon.begin() + 4), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // The icon has 256 * 256 * 4 = 262144 bytes, so its last pixel, the bottom right corner,
    // starts at 262140. Its green is still 255 beside an alpha of 128: the colour is not
    // multiplied by the alpha, which would make it 128.
    const std::size_t last = icon.size() - 4;
    EXPECT_EQ(std::vector<std::uint8_t>(icon.begin() + last, icon.end()), (std::vector<std::uint8_t>{0, 255, 0, 128}));

    // A PNG that does not exist yet: the placeholder square.
    ASSERT_EQ(run({"--icon", (m_dir.path() / "missing.png").string()}).exit_code, 0);
    icon = read_icon(m_dir.path() / "out" / "icon.rgba");
    ASSERT_EQ(icon.size(), 256u * 256u * 4u);
    // Byte 1000 starts pixel 250 of the first row. The offset must be a multiple of 4, or the four
    // bytes would straddle two pixels.
    EXPECT_EQ(std::vector<std::uint8_t>(icon.begin() + 1000, icon.begin() + 1004),
              (std::vector<std::uint8_t>{0x00, 0x56, 0xa4, 0xff}));

    // A file that exists but is no PNG fails the build.
    m_dir.write("broken.png", "not a png");
    EXPECT_NE(run({"--icon", (m_dir.path() / "broken.png").string()}).exit_code, 0);
}

} // namespace
