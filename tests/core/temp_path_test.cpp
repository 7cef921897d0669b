/*
 * Checks the path helpers and the scratch folders of utils::temp_dir. file_name and dir_name are
 * given Windows and POSIX spellings, while file_exists and delete_directory run on files, folders
 * and symbolic links made for the test. The temp_dir tests share a fixture that points TMPDIR at a
 * folder of its own, where counting entries shows what was made or left. A temp_dir makes its
 * folder on first use, or at once when constructed with true, and removes it when destroyed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "core/path_utils.h"
#include "core/temp_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct file_name_case {
    const wchar_t* path;
    bool without_extension;
    const wchar_t* expected;
};

TEST(FileName, TakesThePartAfterTheLastSeparatorOfEitherKind)
{
    // Only the last extension is cut, so archive.tar.gz gives archive.tar, and a dot in a folder
    // name such as data.d does not count.
    const file_name_case cases[] = {
        {L"C:\\data\\roads.shp", true, L"roads"},
        {L"C:\\data\\roads.shp", false, L"roads.shp"},
        {L"C:\\data\\archive.tar.gz", true, L"archive.tar"},
        {L"C:\\data\\", false, L""},
        {L"C:\\data/sub\\file.txt", false, L"file.txt"},
        {L"C:\\data\\sub/file.txt", false, L"file.txt"},
        {L"/home/user/roads.shp", true, L"roads"},
        {L"roads.shp", false, L"roads.shp"},
        {L"README", true, L"README"},
        {L"/data.d/README", true, L"README"},
        {L"", false, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::file_name(c.path, c.without_extension), c.expected) << c.path;
}

TEST(DirName, TakesThePartBeforeTheLastSeparatorAndKeepsRoots)
{
    // A root keeps its separator, because "C:" alone means the current folder of that drive on
    // Windows. A trailing separator ends an empty last part, so "C:\data\" gives "C:\data".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"roads.shp", L"."},
        {L"", L"."},
        {L"C:roads.shp", L"."},
        {L"C:\\roads.shp", L"C:\\"},
        {L"C:/roads.shp", L"C:/"},
        {L"C:\\data\\roads.shp", L"C:\\data"},
        {L"\\\\server\\share\\a.shp", L"\\\\server\\share"},
        {L"C:\\data/sub\\file.txt", L"C:\\data/sub"},
        {L"C:\\data\\", L"C:\\data"},
        {L"/home/user/roads.shp", L"/home/user"},
        {L"/roads.shp", L"/"},
        {L"data/roads.shp", L"data"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(utils::dir_name(path), expected) << path;
}

std::wstring wide(const fs::path& path)
{
    return path.wstring();
}

void write_file(const fs::path& path)
{
    std::ofstream(path) << "x";
}

TEST(FileExists, IsTrueForAnythingButAFolder)
{
    velkor::test::TempDir dir;
    write_file(dir / "roads.shp");
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "roads.shp", dir / "link.shp");
    // The target is never made. file_exists follows links, so this one counts as missing while
    // link.shp counts as a file.
    fs::create_symlink(dir / "gone.shp", dir / "dangling.shp");

    const std::pair<fs::path, bool> cases[] = {
        {dir / "roads.shp", true},    {dir / "link.shp", true},      {dir / "sub", false},
        {dir / "missing.shp", false}, {dir / "dangling.shp", false}, {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(utils::file_exists(wide(path)), expected) << path;
}

TEST(DeleteDirectory, RemovesReadOnlyEntriesAndNestedFolders)
{
    velkor::test::TempDir dir;
    const fs::path root = dir / "scratch";
    fs::create_directories(root / "a" / "b");
    write_file(root / "a" / "b" / "deep.txt");
    write_file(root / "locked.txt");
    fs::permissions(root / "locked.txt", fs::perms::owner_read);
    fs::create_directory(root / "sealed");
    write_file(root / "sealed" / "inside.txt");
    // Without write permission on the folder an ordinary user cannot unlink what is in it, so
    // delete_directory has to give the permission back first.
    fs::permissions(root / "sealed", fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_TRUE(utils::delete_directory(wide(root)));
    // symlink_status does not follow links, so even a dangling link left at this path would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
}

TEST(DeleteDirectory, RemovesLinksWithoutFollowingThem)
{
    velkor::test::TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directory(outside);
    write_file(outside / "keep.txt");
    const fs::path root = dir / "scratch";
    fs::create_directory(root);
    fs::create_directory_symlink(outside, root / "to_folder");
    fs::create_symlink(outside / "keep.txt", root / "to_file");

    EXPECT_TRUE(utils::delete_directory(wide(root)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
    // A removal that went through to_folder would have deleted this file.
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST(DeleteDirectory, LeavesAnythingButARealFolderAlone)
{
    velkor::test::TempDir dir;
    const fs::path target = dir / "target";
    fs::create_directory(target);
    write_file(target / "keep.txt");
    fs::create_directory_symlink(target, dir / "link");

    // In turn a link to a folder, a plain file, a path with nothing there and an empty path; each
    // is refused with false.
    const fs::path cases[] = {dir / "link", target / "keep.txt", dir / "missing", ""};
    for (const auto& path : cases)
        EXPECT_FALSE(utils::delete_directory(wide(path))) << path;
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::exists(target / "keep.txt"));
}

// Points $TMPDIR at a folder of the test, so that what temp_dir makes can be seen.
class TempDirFolder : public ::testing::Test {
protected:
    TempDirFolder()
    {
        // The old value is copied into a string before setenv runs, since the pointer from getenv
        // may not survive that call.
        if (const char* previous = std::getenv("TMPDIR"))
            previous_ = previous;
        ::setenv("TMPDIR", temp_.path().c_str(), 1);
    }
    ~TempDirFolder() override
    {
        // A variable that was not set is removed again, because an empty TMPDIR is not the same as
        // none.
        if (previous_)
            ::setenv("TMPDIR", previous_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // Counts the direct children only; files inside a scratch folder do not add to it.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(temp_.path()), fs::directory_iterator()));
    }

    velkor::test::TempDir temp_;
    std::optional<std::string> previous_;
};

TEST_F(TempDirFolder, IsMadeOnFirstUseAndRemovedWithEverythingInIt)
{
    // Kept outside the block so that the path can still be checked after the temp_dir is gone.
    fs::path folder;
    {
        utils::temp_dir scratch(L"clone_persist");
        EXPECT_TRUE(scratch.path().empty());
        EXPECT_EQ(entries(), 0u);

        // Asking for a file name is the first use: it makes the folder and also the file, which is
        // why the name comes back only for an existing file.
        const fs::path file = scratch.temp_file_name(L"stream");
        ASSERT_FALSE(file.empty());
        folder = scratch.path();
        EXPECT_EQ(folder.parent_path(), temp_.path());
        // The name is followed by two numbers and six more characters. The second number is the
        // process id that remove_abandoned_temp_dirs goes by.
        EXPECT_TRUE(std::regex_match(folder.filename().string(), std::regex("clone_persist_[0-9]+_[0-9]+_.{6}")))
            << folder;
        EXPECT_EQ(file.parent_path(), folder);
        // Only the first three characters of the prefix are used, so "stream" gives "str", then
        // four hexadecimal digits.
        EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("str[0-9A-F]{4}\\.tmp"))) << file;
        EXPECT_TRUE(fs::is_regular_file(file));
        // Only the owner may enter the folder or list it.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

        EXPECT_NE(scratch.temp_file_name(L"stream"), file);
        // Calling create again succeeds and keeps the folder already made, so names handed out
        // earlier stay valid.
        EXPECT_TRUE(scratch.create());
        EXPECT_EQ(fs::path(scratch.path()), folder);
        fs::create_directory(folder / "sub");
        write_file(folder / "sub" / "data.bin");
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(entries(), 0u);
}

TEST_F(TempDirFolder, NeverMadeMeansNothingDeleted)
{
    // The one entry expected below. An unused temp_dir has an empty path, and its destructor must
    // not take that for a folder to clear.
    write_file(temp_.path() / "other.txt");
    {
        utils::temp_dir unused(L"clone_persist");
    }
    EXPECT_EQ(entries(), 1u);
}

// A killed run leaves its scratch folder; the next start removes it, and
// only it: not a running process's folder, nor anything else of that name.
TEST_F(TempDirFolder, FoldersOfProcessesThatNoLongerRunAreRemoved)
{
    // A process id the kernel never hands out (ids stay below pid_max): a
    // child that ran and ended could have its id taken by another process
    // by the time the folders are looked at.
    long pid_max = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
    // Stays 0 when the file cannot be read; the test then stops instead of naming a process that
    // may exist.
    ASSERT_GT(pid_max, 1);
    const std::string gone = std::to_string(pid_max);
    // Shaped like a folder temp_dir makes, with the id of no running process in the place of its
    // own.
    const fs::path abandoned = temp_.path() / ("VKP_ExcelCmd_1700000000_" + gone + "_a1B2c3");
    fs::create_directories(abandoned / "sub");
    write_file(abandoned / "sub" / "book.xlsx");
    const fs::path other_file = temp_.path() / ("VKP_Note_1700000000_" + gone + "_a1B2c3");
    write_file(other_file);
    const fs::path no_process = temp_.path() / "VKP_Hand_made";
    fs::create_directory(no_process);
    // Made at once and carrying the id of this test process, so it stands for a folder in use.
    utils::temp_dir running(L"VKP_AggCmd", true);
    ASSERT_FALSE(running.path().empty());

    // All four entries start with VKP_, so the prefix alone does not decide. The result is the
    // number of folders removed.
    EXPECT_EQ(utils::remove_abandoned_temp_dirs(L"VKP_"), 1);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(other_file)) << "not a folder";
    EXPECT_TRUE(fs::exists(no_process)) << "no process named";
    EXPECT_TRUE(fs::exists(fs::path(running.path()))) << "this process runs";
}

TEST_F(TempDirFolder, TwoWithTheSameNameGetTheirOwnFolders)
{
    // Name and process id are the same for both, so the other parts of the folder name have to
    // tell them apart.
    utils::temp_dir first(L"export", true);
    utils::temp_dir second(L"export", true);
    ASSERT_FALSE(first.path().empty());
    ASSERT_FALSE(second.path().empty());
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(entries(), 2u);
}

TEST_F(TempDirFolder, RemovalDoesNotFollowALinkInside)
{
    const fs::path outside = temp_.path() / "outside";
    fs::create_directory(outside);
    write_file(outside / "keep.txt");
    {
        utils::temp_dir scratch(L"kmz", true);
        ASSERT_FALSE(scratch.path().empty());
        fs::create_directory_symlink(outside, fs::path(scratch.path()) / "link");
    }
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    // What is left is "outside" itself; the scratch folder went together with its link.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(TempDirFolder, BadNamesAndPrefixesMakeNothing)
{
    // A name with a separator could lead out of TMPDIR. The backslash is refused too, although
    // Linux allows it in a file name.
    const wchar_t* names[] = {L"", L"../escape", L"a/b", L"a\\b"};
    for (const wchar_t* name : names) {
        // The constructor does not throw on a bad name. The failure shows as an empty path, a
        // create that returns false and empty file names.
        utils::temp_dir scratch(name, true);
        EXPECT_TRUE(scratch.path().empty()) << name;
        EXPECT_FALSE(scratch.create()) << name;
        EXPECT_EQ(scratch.temp_file_name(L"tmp"), L"") << name;
    }
    EXPECT_EQ(entries(), 0u);

    // The folder name is fine here; it is the file prefix with a separator that is refused.
    utils::temp_dir scratch(L"clone");
    EXPECT_EQ(scratch.temp_file_name(L"a/b"), L"");
}

}  // namespace
