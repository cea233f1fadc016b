// The package holds the program and nothing else.

#include <gtest/gtest.h>

#include "package.h"
#include "updater_testing.h"

namespace vessa::updater {
namespace {

using namespace testing;
using Kind = ArchiveEntry::Kind;

// Bounds the unpacked program, not the archive, in the calls below.
constexpr std::uint64_t cap = 1024 * 1024;

TEST(Package, gives_the_one_regular_file_named_after_the_program) {
    // 300,000 equal bytes plus 16 different ones stay under the cap; the distinct tail makes lost
    // or shifted bytes at the end visible.
    std::string program(300000, '\x7f');
    program += "ELF and the rest";
    auto unpacked = unpack_program(make_archive({{"quillmere", Kind::File, program}}), "quillmere", cap);
    ASSERT_TRUE(unpacked) << unpacked.error().message;
    EXPECT_EQ(std::string(unpacked->begin(), unpacked->end()), program);
}

TEST(Package, refuses_every_other_archive) {
    // `reason` is a part of the expected message, so a case fails when the archive is refused on
    // other grounds.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> archive;
        const char* reason;
    };
    const std::string program = "program";
    // Which reason applies follows from the order of checks in `unpack_program`. The links bear
    // the right name and so reach the type check, while the folder is already refused by name, as
    // a tar stores it with a trailing slash. For links the third field is the link's target. The
    // last case is one byte over the cap.
    Case cases[] = {
        {"two files", make_archive({{"quillmere", Kind::File, program}, {"README", Kind::File, "hi"}}),
         "more than one entry"},
        {"the program twice", make_archive({{"quillmere", Kind::File, program}, {"quillmere", Kind::File, program}}),
         "more than one entry"},
        {"a symlink", make_archive({{"quillmere", Kind::Symlink, "/bin/sh"}}), "other than a regular file"},
        {"a hard link", make_archive({{"quillmere", Kind::Hardlink, "/bin/sh"}}), "other than a regular file"},
        {"a folder", make_archive({{"quillmere", Kind::Directory, ""}}), "instead of"},
        {"a path out of the folder", make_archive({{"../quillmere", Kind::File, program}}), "instead of"},
        {"an absolute path", make_archive({{"/usr/bin/quillmere", Kind::File, program}}), "instead of"},
        {"a nested path", make_archive({{"bin/quillmere", Kind::File, program}}), "instead of"},
        {"another name", make_archive({{"installer.sh", Kind::File, program}}), "instead of"},
        {"an empty program", make_archive({{"quillmere", Kind::File, ""}}), "empty"},
        {"an empty archive", make_archive({}), "empty"},
        {"a bare tar", make_archive({{"quillmere", Kind::File, program}}, ArchiveFormat::Tar), "not gzip-compressed"},
        {"a zip", make_archive({{"quillmere", Kind::File, program}}, ArchiveFormat::Zip), "not a tar.gz"},
        {"no archive at all", bytes_of("#!/bin/sh\necho hello\n"), "not a tar.gz"},
        {"over the cap", make_archive({{"quillmere", Kind::File, std::string(cap + 1, 'x')}}), "more than"},
    };
    for (const auto& c : cases) {
        // The expected name and the cap stay the same throughout, so only the archive decides the
        // outcome.
        auto unpacked = unpack_program(c.archive, "quillmere", cap);
        ASSERT_FALSE(unpacked) << c.what;
        EXPECT_NE(unpacked.error().message.find(c.reason), std::string::npos)
            << c.what << ": " << unpacked.error().message;
    }
}

TEST(Package, refuses_an_archive_cut_short) {
    std::string program;
    // A fixed start value gives the same bytes on every run.
    std::uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245 + 12345; // bytes that do not compress away
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        program += static_cast<char>(state >> 24);
    }
    auto archive = make_archive({{"quillmere", Kind::File, program}});
    // Since the data barely compresses, half the archive ends well inside the program, after an
    // intact header. Repetitive data would shrink to very little and leave the place of the cut
    // unclear.
    archive.resize(archive.size() / 2);
    // Only the refusal is checked: a cut may surface as damage or as an early end of the data.
    EXPECT_FALSE(unpack_program(archive, "quillmere", cap));
}

} // namespace
} // namespace vessa::updater
