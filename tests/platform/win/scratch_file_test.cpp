/*
 * Checks that scratch files live in $TMPDIR without showing up there, and that a bad $TMPDIR
 * raises an error. ScopedTmpdir redirects the variable to a test folder, so the folder's contents
 * show what was left behind.
 */
#include "platform/win/scratch_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/scoped_tmpdir.h"
#include "tests/support/temp_dir.h"

namespace win {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFile, IsMadeInTheUsersTempFolderAndLeavesNothingThere)
{
    velkor::test::TempDir dir;
    velkor::test::ScopedTmpdir tmpdir(dir.path());
    {
        scratch_file file = open_scratch_file();
        ASSERT_TRUE(file);
        // The descriptor's link in /proc still tells which folder the file was made in, though a
        // listing of that folder does not show it.
        const fs::path link = fs::read_symlink("/proc/self/fd/" + std::to_string(::fileno(file.get())));
        EXPECT_EQ(link.parent_path(), dir.path()) << link;
        struct stat info {};
        ASSERT_EQ(::fstat(::fileno(file.get()), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Empty while the file is still open: it has no name that a crash could leave behind.
        EXPECT_TRUE(fs::is_empty(dir.path()));

        const std::string bytes = "scratch";
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
        // C streams need a seek or flush between writing and reading; this one also goes back to
        // the first byte.
        ASSERT_EQ(std::fseek(file.get(), 0, SEEK_SET), 0);
        std::string back(bytes.size(), '\0');
        ASSERT_EQ(std::fread(back.data(), 1, back.size(), file.get()), back.size());
        EXPECT_EQ(back, bytes);
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ScratchFile, AnUnusableTempFolderIsAnErrorNotAFallBackToTmp)
{
    velkor::test::TempDir dir;
    velkor::test::ScopedTmpdir tmpdir(dir / "missing");
    try {
        open_scratch_file();
        FAIL() << "a scratch file was made outside $TMPDIR";
    } catch (const std::system_error& error) {
        // The message must name the unusable folder, so that a user can tell what to correct.
        EXPECT_NE(std::string(error.what()).find((dir / "missing").string()), std::string::npos) << error.what();
    }
    // The missing folder must not be created as a side effect either.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace win
