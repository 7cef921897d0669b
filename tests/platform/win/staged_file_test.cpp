// A file written beside its target under a name taken exclusively, and
// renamed over the target with the target's mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/win/staged_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using velkor::test::file_bytes;

mode_t mode_of(const fs::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(StagedFile, TakesItsNameAtOnceAndReplacesTheTargetKeepingItsMode)
{
    velkor::test::TempDir dir;
    const fs::path target = dir / "out.txt";
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        win::staged_file first(target);
        win::staged_file second(target);
        // Made at once, exclusively: no other file can take the name, nor a
        // link planted there send the writes elsewhere.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(first.path())));
        EXPECT_EQ(first.path().parent_path(), dir.path());
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(mode_of(first.path()), 0600u);
        std::ofstream(first.path(), std::ios::trunc) << "new";
        ASSERT_TRUE(first.commit());
    }
    EXPECT_EQ(file_bytes(target), "new");
    EXPECT_EQ(mode_of(target), 0640u);
    // The uncommitted one went with its object.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
