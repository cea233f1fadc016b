// Putting the new program in place: beside the old one in a folder the user may write, through
// the administrator's runner otherwise, and never leaving a half-written program or a temporary.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <fake_app.h>

#include "install.h"
#include "updater_testing.h"

namespace vessa::updater {
namespace {

using namespace testing;
namespace fs = std::filesystem;

void write_text(const fs::path& file, const std::string& text, fs::perms perms = fs::perms(0755)) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the permissions change.
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, perms);
}

std::string read_text(const fs::path& file) {
    auto bytes = read_file(file);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Tells a rename from a rewrite: writing into the old file would keep its inode number. A failed
// `stat` gives 0.
ino_t inode_of(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
}

// Root ignores permission bits, so a test of an unwritable folder needs `Unprivileged`; `Same`
// keeps the current user.
enum class Privilege { Same, Unprivileged };

// Runs `body` in a child process and gives back the text it returned. An unprivileged child may not
// write a root-owned folder: it becomes "nobody" when the tests run as root.
std::string in_child(const std::function<std::string()>& body, Privilege privilege = Privilege::Unprivileged) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // The group is changed first, since after `setuid` the process no longer has the right to
        // do it. Status 90 makes a failed change show up in the parent's check.
        if (privilege == Privilege::Unprivileged && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
        // The body works on the child's copy of memory: changes to captured variables and failed
        // expectations stay there, so whatever the parent should check must be in the returned
        // text. `_exit` then leaves without running the test program's own cleanup.
        std::string out = body();
        (void)!::write(pipe_fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    // The parent's write end had to be closed above, or this read would never see the end. Reading
    // comes before `waitpid` because a child with more output than the pipe holds would otherwise
    // block for good.
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A crash or a failed change of user ends here as a test failure, not as an empty result.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return out;
}

// Records what it was asked to run and answers with a set exit status.
class FakeElevation final : public ElevationRunner {
public:
    // Takes an exit status, or an `Error` for a command that could not be started.
    explicit FakeElevation(Result<int> answer) : m_answer(std::move(answer)) {}
    Result<int> run(const std::vector<std::string>& argv, std::span<const std::uint8_t> input) override {
        this->argv = argv;
        // Copied, because the span only refers to bytes the caller owns.
        this->input.assign(input.begin(), input.end());
        return m_answer;
    }
    // Still empty when the runner was never asked.
    std::vector<std::string> argv;
    std::string input;

private:
    Result<int> m_answer;
};

// Runs what pkexec would run, as the current user: the script itself, for real.
class ScriptWithoutPkexec final : public ElevationRunner {
public:
    Result<int> run(const std::vector<std::string>& argv, std::span<const std::uint8_t> input) override {
        // Drops pkexec and its option, leaving "/bin/sh -c script sh target": five of the seven
        // arguments.
        std::vector<std::string> rest(argv.begin() + 2, argv.end());
        return process_runner()->run(rest, input);
    }
};

// Gives each test a folder holding only an old program. Permissions are set explicitly, so the
// umask has no say and an unprivileged child can reach the folder.
class Install : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(scratch.path(), fs::perms(0755));
        folder = scratch.path() / "app";
        fs::create_directory(folder);
        // When the tests run as root this folder belongs to root, and "nobody" may read but not
        // write it.
        fs::permissions(folder, fs::perms(0755));
        target = folder / "quillmere";
        write_text(target, "the old program");
    }
    vessa::testing::ScratchDir scratch;
    fs::path folder;
    fs::path target;
    // 25 bytes, more than the 8 that the failing write test allows.
    const std::vector<std::uint8_t> program = bytes_of("the new program, verified");
};

TEST_F(Install, in_a_writable_folder_renames_a_flushed_executable_file_over_the_old_one) {
    auto before = inode_of(target);
    FakeElevation never(0);
    auto installed = install_program(target, program, never);
    ASSERT_TRUE(installed) << installed.error().message;
    EXPECT_EQ(read_text(target), "the new program, verified");
    // A new inode shows that the old file was replaced, not overwritten.
    EXPECT_NE(inode_of(target), before);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0755));
    // The target is the only name left, so no temporary remains.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"quillmere"});
    EXPECT_TRUE(never.argv.empty());
}

TEST_F(Install, a_write_that_fails_halfway_leaves_the_old_program_and_no_temporary) {
    // A file size limit stands for a full disk: the write fails part of the way through.
    std::string outcome = in_child(
        [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // Of the 25 bytes 8 fit, and the next write fails with an error because SIGXFSZ is
            // ignored; by default that signal would kill the child. Limit and signal setting apply
            // to a whole process, hence the child.
            rlimit limit{8, 8};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            FakeElevation never(0);
            auto installed = install_program(target, program, never);
            // The fake would answer 0, so falling back to it would show up as "installed".
            return installed ? std::string("installed") : installed.error().message;
        },
        Privilege::Same);
    EXPECT_NE(outcome.find("cannot write the new program"), std::string::npos) << outcome;
    EXPECT_EQ(read_text(target), "the old program");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"quillmere"});
}

TEST_F(Install, an_unwritable_folder_asks_the_administrator_with_the_bytes_on_standard_input) {
    // An ordinary user owns the folder and could write it, so the write bit is removed. As root
    // the child becomes "nobody" instead, and mode 0755 is enough to keep it out.
    if (::getuid() != 0)
        fs::permissions(folder, fs::perms(0555));
    struct Case {
        int status;
        std::string expected;
    };
    // 126 and 127 are pkexec's own answers for a dismissed and a refused authorisation, each with
    // its own message; another status such as 1 is reported by its number.
    for (const Case& each : {
             Case{0, "installed"},
             Case{126, "Failed to move the new app into place: the administrator authorisation was dismissed"},
             Case{127, "Failed to move the new app into place: the administrator authorisation was refused"},
             Case{1, "the administrator's copy of the update failed with status 1"},
         }) {
        // The fake lives in the child, so what it recorded travels back as text: the message, the
        // input, then the arguments.
        std::string outcome = in_child([&] {
            FakeElevation elevation(each.status);
            auto installed = install_program(target, program, elevation);
            std::string out = installed ? std::string("installed") : installed.error().message;
            out += '\n' + elevation.input + '\n';
            // The arguments come last and end in a unit separator, because the script among them
            // may itself contain newlines.
            for (const auto& arg : elevation.argv)
                out += arg + '\x1f';
            return out;
        });
        // The first two newlines split the text, which works because neither the messages nor the
        // program bytes contain one.
        auto first = outcome.find('\n');
        auto second = outcome.find('\n', first + 1);
        EXPECT_EQ(outcome.substr(0, first), each.expected);
        EXPECT_EQ(outcome.substr(first + 1, second - first - 1), "the new program, verified");
        std::string argv;
        for (const auto& arg : elevated_install_command(target))
            argv += arg + '\x1f';
        EXPECT_EQ(outcome.substr(second + 1), argv);
        // Holds for status 0 too: the fake writes nothing, so a changed file would mean that the
        // folder had been written directly.
        EXPECT_EQ(read_text(target), "the old program");
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"quillmere"});
    }
    // Write permission is given back so that the folder's contents can be removed afterwards.
    fs::permissions(folder, fs::perms(0755));
}

TEST_F(Install, the_command_is_pkexec_with_a_constant_script_and_the_target_as_its_only_argument) {
    auto argv = elevated_install_command(target);
    ASSERT_EQ(argv.size(), 7u);
    EXPECT_EQ(argv[0], "/usr/bin/pkexec");
    EXPECT_EQ(argv[1], "--disable-internal-agent");
    EXPECT_EQ(argv[2], "/bin/sh");
    EXPECT_EQ(argv[3], "-c");
    EXPECT_EQ(argv[4], elevated_install_script);
    // With `sh -c`, the word after the script becomes `$0`, so the target arrives as `$1`.
    EXPECT_EQ(argv[5], "sh");
    EXPECT_EQ(argv[6], target.string());
    // Whatever the path holds, it reaches the script as data only.
    EXPECT_EQ(elevated_install_command("/opt/it's $(here)/quillmere")[4], elevated_install_script);
}

TEST_F(Install, a_missing_pkexec_is_said_so_not_taken_for_a_dismissed_prompt) {
    if (::getuid() != 0)
        fs::permissions(folder, fs::perms(0555));
    std::string outcome = in_child([&] {
        // A command that cannot start is an `Error`, not an exit status, so it cannot be mixed up
        // with 127 for a refused authorisation.
        FakeElevation missing(Error("cannot run /usr/bin/pkexec: No such file or directory"));
        auto installed = install_program(target, program, missing);
        return installed ? std::string("installed") : installed.error().message;
    });
    EXPECT_NE(outcome.find("/usr/bin/pkexec: No such file or directory"), std::string::npos) << outcome;
    // The prefix used for a dismissed or refused prompt must be absent, as no prompt was ever
    // shown.
    EXPECT_EQ(outcome.find(move_into_place_failure), std::string::npos) << outcome;
    fs::permissions(folder, fs::perms(0755));
}

TEST_F(Install, the_administrator_script_writes_beside_the_target_and_renames_it_into_place) {
    auto before = inode_of(target);
    ScriptWithoutPkexec script;
    // Without the fallback to the runner: the script is run directly, as pkexec would run it.
    auto status = script.run(elevated_install_command(target), program);
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(read_text(target), "the new program, verified");
    // Same proof of a rename as for the direct path: the inode changes and no second name stays
    // behind.
    EXPECT_NE(inode_of(target), before);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"quillmere"});
}

TEST_F(Install, the_administrator_script_refuses_a_link_or_a_relative_path_and_writes_nothing) {
    fs::create_symlink(target, folder / "link");
    ScriptWithoutPkexec script;
    // The script's exit status tells the refusals apart: 3 for a link, 2 for a path that is not
    // absolute.
    EXPECT_EQ(*script.run(elevated_install_command(folder / "link"), program), 3);
    EXPECT_EQ(*script.run(elevated_install_command("quillmere"), program), 2);
    EXPECT_EQ(read_text(target), "the old program");
    // The link made above is the only addition, so neither refusal left a temporary.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"link", "quillmere"}));
}

TEST(ProcessRunner, hands_the_bytes_to_standard_input_and_gives_the_exit_status) {
    vessa::testing::ScratchDir scratch;
    auto out = scratch.path() / "out";
    auto runner = process_runner();
    // "sh" fills `$0` and the output path is `$1`; quoted in the script, it stays one word
    // whatever it contains.
    auto copied = runner->run({"/bin/sh", "-c", "cat > \"$1\"", "sh", out.string()}, bytes_of("on stdin"));
    ASSERT_TRUE(copied) << copied.error().message;
    EXPECT_EQ(*copied, 0);
    EXPECT_EQ(read_text(out), "on stdin");
    // The shell's status comes back unchanged, which telling pkexec's 126 from 127 depends on.
    EXPECT_EQ(*runner->run({"/bin/sh", "-c", "exit 126"}, {}), 126);
    // A child that leaves without reading does not take the program down with SIGPIPE.
    std::vector<std::uint8_t> large(8 * 1024 * 1024, 'x');
    // Eight mebibytes exceed what a pipe normally buffers, so the runner is still writing when the
    // child exits.
    EXPECT_EQ(*runner->run({"/bin/sh", "-c", "exit 127"}, large), 127);
    // A program that does not exist gives an error with the system's reason, not a status of 127.
    auto missing = runner->run({"/nonexistent/pkexec"}, {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "cannot run /nonexistent/pkexec: No such file or directory");
}

} // namespace
} // namespace vessa::updater
