#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "login_shell.h"

namespace quillmere {
namespace {

namespace fs = std::filesystem;

// Keeps SHELL and PATH as the test found them.
class LoginShellImport : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = std::getenv("PATH");
        if (const char* shell = std::getenv("SHELL"))
            m_shell = shell;
        m_dir = fs::temp_directory_path() / ("qm-login-shell-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        ::setenv("PATH", m_path.c_str(), 1);
        if (m_shell)
            ::setenv("SHELL", m_shell->c_str(), 1);
        else
            ::unsetenv("SHELL");
        fs::remove_all(m_dir);
    }

    // A stand-in login shell: a script that checks how it was called and then does `body`.
    fs::path fake_shell(const std::string& body) {
        auto path = m_dir / "shell";
        std::ofstream(path) << "#!/bin/sh\n"
                               "[ \"$1\" = -i ] && [ \"$2\" = -l ] && [ \"$3\" = -c ] || exit 9\n"
                            << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    std::string path_now() const { return std::getenv("PATH"); }

    std::string m_path;
    std::optional<std::string> m_shell;
    fs::path m_dir;
};

TEST_F(LoginShellImport, takes_the_path_that_the_login_shell_builds) {
    ::setenv("SHELL", fake_shell("echo 'Welcome back'; PATH=/opt/qm-tools/bin:$PATH; export PATH; eval \"$4\"").c_str(),
             1);
    auto imported = import_login_shell_path();
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    EXPECT_EQ(path_now(), "/opt/qm-tools/bin:" + m_path);
}

TEST_F(LoginShellImport, leaves_path_as_it_was_when_the_shell_fails_or_is_missing) {
    const std::string shells[] = {"/bin/false", (m_dir / "no-such-shell").string(), fake_shell("exit 0").string(),
                                  fake_shell("printf 'no markers here'").string()};
    for (const auto& shell : shells) {
        SCOPED_TRACE(shell);
        ::setenv("SHELL", shell.c_str(), 1);
        EXPECT_FALSE(import_login_shell_path().ok());
        EXPECT_EQ(path_now(), m_path);
    }
}

// Gone, or a zombie that nobody in this container reaps. A killed process takes a moment to die,
// so this waits for up to a second.
bool process_is_gone(pid_t pid) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::kill(pid, 0) != 0)
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pid_field, name, state;
        stat >> pid_field >> name >> state;
        if (state == "Z")
            return true;
        ::usleep(10000);
    }
    return false;
}

TEST_F(LoginShellImport, gives_up_on_a_shell_that_hangs_and_kills_what_it_started) {
    auto pids = m_dir / "pids";
    ::setenv("SHELL", fake_shell("sleep 30 & echo $! $$ > '" + pids.string() + "'; wait").c_str(), 1);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(import_login_shell_path(std::chrono::milliseconds(300)).ok());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(path_now(), m_path);

    pid_t sleeper = 0, shell = 0;
    std::ifstream(pids) >> sleeper >> shell;
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(process_is_gone(shell));
    EXPECT_TRUE(process_is_gone(sleeper));
}

TEST_F(LoginShellImport, reads_no_input_even_from_an_interactive_shell) {
    // A shell that waited for a line on its input would hang; with no input it goes on at once.
    ::setenv("SHELL", fake_shell("read line; PATH=/opt/after-read:$PATH; export PATH; eval \"$4\"").c_str(), 1);
    ASSERT_TRUE(import_login_shell_path(std::chrono::milliseconds(2000)).ok());
    EXPECT_EQ(path_now(), "/opt/after-read:" + m_path);
}

} // namespace
} // namespace quillmere
