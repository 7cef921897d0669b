/*
 * Checks the helpers that make temporary files and folders, and those that remove trees and rename
 * files. The tests work on real files in TempDir folders, and look at modes, names and links
 * directly. Where a call must refuse, they also check that existing data is still there.
 */
#include "platform/win/temp_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>

#include "platform/win/file_operations.h"
#include "tests/support/temp_dir.h"

namespace win {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope.
class scoped_env {
public:
    scoped_env(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~scoped_env()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was unset before, which the destructor restores by unsetting it
    // again.
    std::optional<std::string> old_;
};

TEST(TempFiles, UserTempFolderIsNeverTheCurrentFolder)
{
    velkor::test::TempDir dir;
    {
        scoped_env tmpdir("TMPDIR", dir.path().c_str());
        EXPECT_EQ(user_temp_directory(), dir.path());
        // The overload without a folder puts its file in the user's temporary folder.
        EXPECT_EQ(create_unique_file(L"lxp").parent_path(), dir.path());
    }
    // Relative paths and folders that do not exist are passed over in favour of /tmp.
    for (const char* unusable : {".", "relative/dir", "/no/such/folder"}) {
        scoped_env tmpdir("TMPDIR", unusable);
        EXPECT_EQ(user_temp_directory(), fs::path("/tmp")) << unusable;
    }
}

TEST(TempFiles, UniqueFilesAreNewEmptyAndPrivate)
{
    velkor::test::TempDir dir;
    std::set<fs::path> made;
    for (int i = 0; i < 50; ++i) {
        // Only the first three characters of the prefix are used: "dbfile" gives names beginning
        // with "dbf".
        const fs::path path = create_unique_file(dir.path(), L"dbfile");
        EXPECT_EQ(path.parent_path(), dir.path());
        const std::string name = path.filename().string();
        ASSERT_EQ(name.size(), 11u) << name;  // "dbf" + 4 hex digits + ".tmp"
        EXPECT_EQ(name.substr(0, 3), "dbf");
        // The search starts after the prefix and must stop at the dot, so characters 3 to 6 are
        // upper-case hex digits.
        EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), 7u) << name;
        EXPECT_EQ(name.substr(7), ".tmp");
        EXPECT_EQ(fs::file_size(path), 0u);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // The earlier files are still on disk, so each new name must differ from all of them.
        EXPECT_TRUE(made.insert(path).second) << "name reused: " << name;
    }
    // A prefix shorter than three characters is used whole.
    EXPECT_EQ(create_unique_file(dir.path(), L"ab").filename().string().substr(0, 2), "ab");
    // Either kind of slash is refused, as it could lead out of the given folder.
    for (const wchar_t* prefix : {L"../", L"a/b", L"a\\b"})
        EXPECT_THROW(create_unique_file(dir.path(), prefix), std::invalid_argument);
    EXPECT_THROW(create_unique_file(dir / "missing", L"rep"), std::system_error);
}

TEST(TempFiles, UniqueFoldersAreNewAndPrivate)
{
    velkor::test::TempDir dir;
    // Unlike for files, the folder prefix is kept at full length.
    const fs::path first = create_unique_folder(dir.path(), L"clone_persist_1200000000_");
    const fs::path second = create_unique_folder(dir.path(), L"clone_persist_1200000000_");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), dir.path());
    EXPECT_EQ(first.filename().string().rfind("clone_persist_1200000000_", 0), 0u);
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_THROW(create_unique_folder(dir.path(), L"x/y"), std::invalid_argument);
}

TEST(FileOperations, RemoveTreeNeverFollowsLinks)
{
    velkor::test::TempDir outside, scratch;
    std::ofstream(outside / "precious.txt") << "keep";
    const fs::path tree = scratch / "tree";
    fs::create_directories(tree / "a" / "b");
    std::ofstream(tree / "a" / "b" / "file.txt") << "x";
    std::ofstream(tree / "readonly.txt") << "x";
    // A read-only file does not block removal, which depends on the permissions of its folder.
    fs::permissions(tree / "readonly.txt", fs::perms::owner_read);
    fs::create_directory_symlink(outside.path(), tree / "link_to_folder");
    fs::create_symlink(outside / "precious.txt", tree / "a" / "link_to_file");
    fs::create_directories(tree / "locked" / "inner");
    std::ofstream(tree / "locked" / "inner" / "f") << "x";
    // Without write permission an ordinary user can list this folder but not remove its entries,
    // so remove_tree has to change the mode first.
    fs::permissions(tree / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directories(tree / "sealed" / "inner");
    // With no permissions at all the folder cannot even be listed by an ordinary user.
    fs::permissions(tree / "sealed", fs::perms::none);

    EXPECT_TRUE(remove_tree(tree));
    // symlink_status does not follow links, so even a dangling link left at this path would count
    // as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));

    // A link given as the tree itself is removed, not its target.
    fs::create_directory_symlink(outside.path(), scratch / "top_link");
    EXPECT_TRUE(remove_tree(scratch / "top_link"));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));

    // False also covers a path where there was nothing to remove.
    EXPECT_FALSE(remove_tree(scratch / "never_there"));
}

TEST(FileOperations, RenameNeverReplacesATarget)
{
    velkor::test::TempDir dir;
    std::ofstream(dir / "from") << "new";
    std::ofstream(dir / "to") << "old";

    std::error_code error;
    // One overload reports through the error code, the other throws; both must leave the target
    // alone.
    EXPECT_FALSE(rename_no_replace(dir / "from", dir / "to", error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_THROW(rename_no_replace(dir / "from", dir / "to"), fs::filesystem_error);
    std::ifstream kept(dir / "to");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "old");

    // This works only because the two refused calls left "from" in place.
    EXPECT_TRUE(rename_no_replace(dir / "from", dir / "free", error));
    // The same object still held file_exists from the refused call, so success has to clear it.
    EXPECT_FALSE(error);
    EXPECT_TRUE(fs::exists(dir / "free"));
    EXPECT_FALSE(fs::exists(dir / "from"));
}

}  // namespace
}  // namespace win
