/*
 * Checks the asset blob from end to end: the real packer turns a scratch folder into a blob, and
 * AssetStore reads it back, looks files up by key and maps request paths to keys. The PackedStore
 * fixture builds folder, blob and store anew for each of its tests, in that order, and stops at
 * the first step that fails. The remaining tests need no packed folder: they feed the store a
 * header-only blob, run the packer on bad input, or check the content types chosen from file
 * names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <vessa/asset_store.h>

#include "test_support.h"

namespace {

using vessa::testing::run_tool;
using vessa::testing::ScratchDir;

// Binary mode keeps line ends and other control bytes as they are. A file that can't be opened
// gives an empty vector, which the store then has to refuse.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The length comes from the view, so zero bytes inside the text are kept.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Packs a folder with the real packer and reads the blob back, as the program does.
class PackedStore : public ::testing::Test {
protected:
    // The asserts here are fatal: when one fails, SetUp returns and the test body doesn't run, so
    // no test reaches an empty m_store.
    void SetUp() override {
        m_web.write("index.html", "<!doctype html><div id=root></div>");
        m_web.write("embed/youtube.html", "<title>Video</title>");
        m_web.write("docs/index.html", "docs");
        m_web.write("site.webmanifest", "{\"name\":\"Quillmere\"}");
        m_web.write(".well-known/assetlinks.json", "[]");
        m_web.write("assets/empty.txt", "");
        std::string binary;
        // 7919 is odd, so the low byte runs through all 256 values in every 256 steps (0, 239,
        // 222, ...), which covers zero bytes and bytes above 127. The largest product, about 554
        // million, still fits an int.
        for (int i = 0; i < 70000; ++i)
            binary.push_back(static_cast<char>((i * 7919) & 0xff));
        m_web.write("assets/index-DlCpeUps.css", "body{margin:0}");
        m_web.write("Lato/Lato-Bold.ttf", binary);
        m_binary = bytes_of(binary);

        const auto run =
            run_tool(VESSA_PACK_ASSETS, {"--dir", m_web.path().string(), "--blob", (m_out.path() / "a.bin").string(),
                                         "--asm", (m_out.path() / "a.S").string()});
        ASSERT_EQ(run.exit_code, 0) << run.output;
        m_blob = read_bytes(m_out.path() / "a.bin");
        auto store = vessa::AssetStore::create(m_blob);
        ASSERT_TRUE(store.ok()) << store.error().message;
        m_store.emplace(store.release_value());
    }

    ScratchDir m_web, m_out;
    // Declared before m_store, so the blob is destroyed after the store made from it.
    std::vector<std::uint8_t> m_blob, m_binary;
    std::optional<vessa::AssetStore> m_store;
};

TEST_F(PackedStore, GivesBackEveryFileByItsKey) {
    // One key for each of the eight files written in SetUp; a file added there changes this
    // number.
    EXPECT_EQ(m_store->size(), 8u);
    EXPECT_EQ(m_store->get("/site.webmanifest"), bytes_of("{\"name\":\"Quillmere\"}"));
    EXPECT_EQ(m_store->get("/Lato/Lato-Bold.ttf"), m_binary);
    // An empty file is found and has no bytes, unlike a missing one, which gives no value at all.
    EXPECT_EQ(m_store->get("/assets/empty.txt"), std::vector<std::uint8_t>{});
    EXPECT_TRUE(m_store->contains("/.well-known/assetlinks.json"));
    EXPECT_FALSE(m_store->get("/missing.js").has_value());
    EXPECT_FALSE(m_store->contains("site.webmanifest")); // keys carry their leading '/'
    const auto keys = m_store->keys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST_F(PackedStore, ResolvesRequestPathsWithTheFallbacks) {
    // A path that is a key stands for itself. Otherwise "/embed/youtube" finds the key with
    // ".html" added and "/docs" the index inside that folder; whatever matches nothing, such as a
    // page route or a path with "..", gets the main index.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/read/abc/def", "/index.html"},
        {"/embed/youtube", "/embed/youtube.html"},
        {"/embed/youtube.html", "/embed/youtube.html"},
        {"/docs", "/docs/index.html"},
        {"/docs/", "/docs/index.html"},
        {"/site.webmanifest", "/site.webmanifest"},
        {"/../../etc/passwd", "/index.html"},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(m_store->resolve(path), key) << path;
}

TEST_F(PackedStore, RefusesADamagedBlob) {
    // The damage is done to copies, so the blob behind m_store stays whole.
    auto truncated = m_blob;
    // 40 bytes keep the 16-byte header and 24 bytes more, too few for the names of eight files.
    truncated.resize(40);
    EXPECT_FALSE(vessa::AssetStore::create(truncated).ok());
    EXPECT_FALSE(vessa::AssetStore::create(bytes_of("not a blob at all")).ok());
    // The index is whole but the compressed bytes of the last file are cut off.
    auto short_data = m_blob;
    // The refusal has to come from create itself, before any file is asked for.
    short_data.resize(short_data.size() - 10);
    EXPECT_FALSE(vessa::AssetStore::create(short_data).ok());
}

TEST(AssetStore, AStoreWithoutIndexResolvesNothing) {
    ScratchDir out;
    // An empty but well-formed blob: header only.
    std::vector<std::uint8_t> blob = bytes_of("VSASSET1");
    // Eight letters and eight zero bytes make up the 16-byte header.
    blob.resize(16, 0);
    auto store = vessa::AssetStore::create(blob);
    ASSERT_TRUE(store.ok());
    // Even "/" has no answer here, because the last fallback, /index.html, is itself looked up
    // among the keys.
    EXPECT_EQ(store->resolve("/"), std::nullopt);
}

TEST(PackAssets, FailsClearlyWithoutTheFolderOrItsIndex) {
    ScratchDir web, out;
    web.write("assets/app.js", "x");
    const std::vector<std::string> outputs = {"--blob", (out.path() / "a.bin").string(), "--asm",
                                              (out.path() / "a.S").string()};
    auto args = outputs;
    // The folder option goes in front of a copy, so `outputs` can serve the second run unchanged.
    args.insert(args.begin(), {"--dir", web.path().string()});
    auto run = run_tool(VESSA_PACK_ASSETS, args);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find("has no index.html"), std::string::npos) << run.output;

    args = outputs;
    args.insert(args.begin(), {"--dir", (web.path() / "missing").string()});
    run = run_tool(VESSA_PACK_ASSETS, args);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find("does not exist"), std::string::npos) << run.output;
    // Checked after both runs, so neither of them may leave a blob behind.
    EXPECT_FALSE(std::filesystem::exists(out.path() / "a.bin"));
}

struct TypeCase {
    const char* path;
    const char* type;
};

TEST(ContentType, FollowsTheFileName) {
    // Only the text after the last dot of the last path segment counts, in any letter case:
    // "index-abc.js.map" goes by "map", and "/dir.js/file" has no extension. An unknown, missing
    // or empty extension gives application/octet-stream.
    const TypeCase cases[] = {
        {"/assets/index-abc.js", "text/javascript"},
        {"/assets/worker.MJS", "text/javascript"},
        {"/assets/index-DlCpeUps.css", "text/css"},
        {"/index.html", "text/html"},
        {"/.well-known/assetlinks.json", "application/json"},
        {"/assets/index-abc.js.map", "application/json"},
        {"/site.webmanifest", "application/manifest+json"},
        {"/safari-pinned-tab.svg", "image/svg+xml"},
        {"/favicon.ico", "image/x-icon"},
        {"/favicon-32x32.png", "image/png"},
        {"/images/a.jpg", "image/jpeg"},
        {"/images/a.webp", "image/webp"},
        {"/Lato/Lato-Bold.ttf", "font/ttf"},
        {"/assets/x.woff2", "font/woff2"},
        {"/assets/x.woff", "font/woff"},
        {"/assets/x.otf", "font/otf"},
        {"/Lato/OFL.txt", "text/plain"},
        {"/browserconfig.xml", "application/xml"},
        {"/book.pdf", "application/pdf"},
        {"/book.epub", "application/epub+zip"},
        {"/a.wasm", "application/wasm"},
        {"/a.mp3", "audio/mpeg"},
        {"/a.mp4", "video/mp4"},
        {"/a.webm", "video/webm"},
        {"/a.m4a", "audio/mp4"},
        {"/.well-known/apple-app-site-association", "application/octet-stream"},
        {"/archive.unknown", "application/octet-stream"},
        {"/dir.js/file", "application/octet-stream"},
        {"/trailing.", "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vessa::content_type_for_path(c.path), c.type) << c.path;
}

} // namespace
