// Sorting past the memory budget through the scratch file.
#include "platform/geodatabase/sorted_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "tests/support/open_files.h"
#include "tests/support/scoped_tmpdir.h"
#include "tests/support/temp_dir.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;
using velkor::test::holds_file_in;

// Seven values against a budget of 2 force a spill. While the values wait, the process holds a
// file in the folder, yet the folder lists none: the scratch file has no name there.
TEST(SortedRuns, SpillsIntoTheUsersTempFolderAndLeavesNothingThere)
{
    velkor::test::TempDir dir;
    velkor::test::ScopedTmpdir tmpdir(dir.path());
    SortedRuns<int, std::less<int>> runs(2);
    for (int value : {5, 3, 9, 1, 7, 2, 8})
        runs.add(value);
    EXPECT_TRUE(holds_file_in(dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    std::vector<int> sorted;
    runs.drain([&](int value) { sorted.push_back(value); });
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 5, 7, 8, 9}));
    // The sorter is still alive here, so it is draining that must let go of the scratch file, not
    // the destructor.
    EXPECT_FALSE(holds_file_in(dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// With $TMPDIR naming a folder that does not exist, adding past the budget must throw, and the
// error text must contain that folder's path.
TEST(SortedRuns, AnUnusableTempFolderIsSaidNotPassedOverForTmp)
{
    velkor::test::TempDir dir;
    velkor::test::ScopedTmpdir tmpdir(dir / "missing");
    SortedRuns<int, std::less<int>> runs(2);
    try {
        for (int value : {5, 3, 9})
            runs.add(value);
        // Reached only if all three values were added without an error.
        FAIL() << "the records went to a scratch file outside $TMPDIR";
    } catch (const _com_error& error) {
        EXPECT_NE(com::utf8_from_wide(error.Description()).find((dir / "missing").string()), std::string::npos)
            << com::utf8_from_wide(error.Description());
    }
}

}  // namespace
}  // namespace gdb
