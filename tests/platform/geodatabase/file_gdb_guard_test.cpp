// One run at a time in a file geodatabase, and the backup of an edit that
// a killed run left behind.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/file_gdb_guard.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

using namespace std::chrono_literals;

TEST(FileGdbGuard, ASecondHolderWaitsThenGivesUpWithAClearMessage)
{
    velkor::test::TempDir dir;
    std::optional<FileLock> first(std::in_place, dir.path(), 0ms, L"The folder");
    try {
        FileLock second(dir.path(), 1100ms, L"The folder");
        FAIL() << "the lock was taken twice";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), STG_E_LOCKVIOLATION);
        EXPECT_NE(error.Description().find(L"The folder is in use by another run"), std::wstring::npos);
        // The time it really waited.
        EXPECT_NE(error.Description().find(L"after 1 s of waiting"), std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
    first.reset();
    EXPECT_NO_THROW(FileLock(dir.path(), 0ms, L"The folder"));
    // Readers share the lock; a writer waits for them.
    FileLock reader(dir.path(), 0ms, L"The folder", FileLock::Mode::shared);
    EXPECT_NO_THROW(FileLock(dir.path(), 0ms, L"The folder", FileLock::Mode::shared));
    EXPECT_THROW(FileLock(dir.path(), 0ms, L"The folder"), _com_error);
}

TEST(FileGdbGuard, TheTablesAnEditChangedGetTheirSavedStateBack)
{
    velkor::test::TempDir dir;
    const auto gdb = dir.path() / "data.gdb";
    const auto backup = gdb / ".ogrtransaction_backup";
    std::filesystem::create_directories(backup);
    const auto write = [](const std::filesystem::path& file, const char* text) { std::ofstream(file) << text; };
    write(gdb / "a00000001.gdbtable", "catalog after");
    write(backup / "a00000001.gdbtable", "catalog before");
    write(gdb / "a00000009.gdbtable", "table after");
    write(gdb / "a00000009.spx", "index made by the edit");
    write(backup / "a00000009.gdbtable", "table before");
    write(gdb / "a0000000a.gdbtable", "untouched");

    const std::wstring done = recover_interrupted_transaction(gdb);
    EXPECT_NE(done.find(L"held the backup of an edit that was interrupted"), std::wstring::npos);
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(gdb / "a00000001.gdbtable"), "catalog before");
    EXPECT_EQ(read(gdb / "a00000009.gdbtable"), "table before");
    EXPECT_EQ(read(gdb / "a0000000a.gdbtable"), "untouched");
    EXPECT_FALSE(std::filesystem::exists(gdb / "a00000009.spx"));
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_EQ(recover_interrupted_transaction(gdb), L"");
}

}  // namespace
}  // namespace gdb::test
