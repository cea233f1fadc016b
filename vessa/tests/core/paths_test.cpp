/*
 * Checks how an application's folders are derived from environment variables and an identifier,
 * and how "$NAME" prefixes in patterns expand to those folders. The environment belongs to the
 * whole process, so the tests that change it do so through a guard that restores it, and point
 * HOME at a scratch folder to keep the real user's settings out. The runtime folder gets the
 * closest look, since its permissions matter as well as its place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>

#include <vessa/paths.h>

#include "test_support.h"

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    // A null value unsets the variable. The old value is copied before the change, because the
    // pointer from getenv may not survive setenv; nullopt records that the variable was unset,
    // which differs from being empty.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Undoing in reverse order means a name set twice ends with its earliest saved value.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(AppPaths, FollowTheXdgFoldersForTheIdentifier) {
    vessa::testing::ScratchDir temp;
    // Declared after temp, so the variables are restored before temp is destroyed.
    ScopedEnvironment env;
    env.set("HOME", temp.path().c_str());
    env.set("XDG_DATA_HOME", (temp.path() / "data").c_str());
    env.set("XDG_CONFIG_HOME", (temp.path() / "config").c_str());
    env.set("XDG_CACHE_HOME", "relative/cache"); // relative values do not count
    env.set("XDG_RUNTIME_DIR", (temp.path() / "run").c_str());

    const auto paths = vessa::AppPaths::for_identifier("com.Quillmere.qm");
    EXPECT_EQ(paths.app_data, temp.path() / "data" / "com.Quillmere.qm");
    EXPECT_EQ(paths.app_local_data, paths.app_data);
    EXPECT_EQ(paths.app_config, temp.path() / "config" / "com.Quillmere.qm");
    // The relative XDG_CACHE_HOME is skipped in favour of ".cache" under HOME.
    EXPECT_EQ(paths.app_cache, temp.path() / ".cache" / "com.Quillmere.qm");
    EXPECT_EQ(paths.runtime, temp.path() / "run");
    EXPECT_EQ(paths.downloads, temp.path() / "Downloads");
    // The web view's storage must stay out of reach of "$APPDATA/**".
    EXPECT_NE(paths.website_data.string().rfind(paths.app_data.string() + "/", 0), 0u);
    EXPECT_NE(paths.website_data, paths.app_data);
}

TEST(AppPaths, ReadTheDownloadFolderFromUserDirs) {
    vessa::testing::ScratchDir temp;
    ScopedEnvironment env;
    env.set("HOME", temp.path().c_str());
    // With this unset, the user-dirs file is looked for in ".config" under HOME, where the next
    // line writes it.
    env.set("XDG_CONFIG_HOME", nullptr);
    temp.write(".config/user-dirs.dirs", "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
    EXPECT_EQ(vessa::AppPaths::for_identifier("x").downloads, temp.path() / "Fetched");
}

TEST(AppPaths, FallBackToAPrivateRuntimeFolder) {
    vessa::testing::ScratchDir temp;
    ScopedEnvironment env;
    env.set("HOME", temp.path().c_str());
    env.set("XDG_RUNTIME_DIR", nullptr);
    env.set("TMPDIR", temp.path().c_str());
    const auto paths = vessa::AppPaths::for_identifier("com.Quillmere.qm");
    struct stat info {};
    // lstat does not follow links, so a symlink to a folder would fail the directory check below.
    ASSERT_EQ(lstat(paths.runtime.c_str(), &info), 0) << paths.runtime;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AppPaths, RefuseASharedRuntimeFolderThatOthersCanEnter) {
    vessa::testing::ScratchDir temp;
    ScopedEnvironment env;
    env.set("HOME", temp.path().c_str());
    env.set("XDG_RUNTIME_DIR", nullptr);
    env.set("XDG_CACHE_HOME", nullptr);
    env.set("TMPDIR", temp.path().c_str());
    // Someone prepared the well-known folder with open permissions: it must not be used.
    const auto planted = temp.path() / ("vessa-runtime-" + std::to_string(getuid()));
    std::filesystem::create_directory(planted);
    // A separate chmod is needed because the umask limits the mode a new folder gets.
    chmod(planted.c_str(), 0777);
    const auto paths = vessa::AppPaths::for_identifier("com.Quillmere.qm");
    // Which folder replaces it is left open; it only has to exist and be closed to others.
    EXPECT_NE(paths.runtime, planted);
    struct stat info {};
    ASSERT_EQ(lstat(paths.runtime.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AppPaths, ExpandKnownVariablesOnly) {
    vessa::AppPaths paths;
    paths.app_data = "/d";
    paths.app_local_data = "/l";
    paths.app_config = "/c";
    paths.home = "/h";
    EXPECT_EQ(paths.expand("$APPDATA/**"), "/d/**");
    EXPECT_EQ(paths.expand("$APPDATA"), "/d");
    EXPECT_EQ(paths.expand("$APPLOCALDATA/x"), "/l/x");
    EXPECT_EQ(paths.expand("$HOME"), "/h");
    EXPECT_EQ(paths.expand("/plain/**"), "/plain/**");
    // The variable name must match as a whole and in case. Anything unknown gives nullopt, so it
    // cannot pass for a literal path.
    EXPECT_EQ(paths.expand("$APPDATAX/**"), std::nullopt);
    EXPECT_EQ(paths.expand("$appdata/**"), std::nullopt);
}

} // namespace
