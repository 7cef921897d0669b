// The backup of an edit that a killed run left behind in a file geodatabase.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/file_gdb_edit_record.h"
#include "platform/geodatabase/safety/file_gdb_guard.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

std::string read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

// What an edit of the catalog and of the table a00000009 leaves when it is
// killed: the record of both, the driver's copies, the changed tables and a
// spatial index the table gained.
struct LeftEdit {
    const char* name;
    // What happened to the backup after the changes.
    std::function<void(const std::filesystem::path& gdb, FileGdbEditRecorder& record)> then;
    bool catalog_restored;
    bool table_restored;
    const wchar_t* note;
    // No record of an edit of ours lies beside the backup: it is another
    // program's, whose transaction may be under way, and it stays whole.
    bool another_programs = false;
};

TEST(FileGdbGuard, AnEditsBackupIsPutBackOnlyWhereItsRecordProvesItWholeAndUnsaved)
{
    namespace fs = std::filesystem;
    const auto backup_of = [](const fs::path& gdb) { return gdb / ".ogrtransaction_backup"; };
    const LeftEdit cases[] = {
        {"interrupted", [](const fs::path&, FileGdbEditRecorder&) {}, true, true, L"were restored"},
        {"being_saved", [](const fs::path&, FileGdbEditRecorder& record) { record.mark_saving(); }, false, false,
         L"being saved"},
        // The driver's commit removes the backup file by file.
        {"half_removed_while_saved",
         [&](const fs::path& gdb, FileGdbEditRecorder& record) {
             record.mark_saving();
             fs::remove(backup_of(gdb) / "a00000001.gdbtable");
         },
         false, false, L"being saved"},
        {"half_removed_unmarked",
         [&](const fs::path& gdb, FileGdbEditRecorder&) { fs::remove(backup_of(gdb) / "a00000001.gdbtable"); },
         false, true, L"could not be shown whole"},
        // A full disk cut the table's copy short before the driver changed it.
        {"copy_cut_short",
         [&](const fs::path& gdb, FileGdbEditRecorder&) {
             fs::resize_file(backup_of(gdb) / "a00000009.gdbtable", 3);
         },
         true, false, L"could not be shown whole"},
        {"without_record",
         [](const fs::path& gdb, FileGdbEditRecorder&) { fs::remove(gdb / file_gdb_edit_record_name); }, false,
         false, L"", true},
        // Held aside while the driver was made to forget the edit.
        {"held_aside",
         [&](const fs::path& gdb, FileGdbEditRecorder&) {
             fs::rename(backup_of(gdb), gdb / held_backup_folder);
         },
         true, true, L"were restored"},
    };
    for (const auto& left : cases) {
        SCOPED_TRACE(left.name);
        velkor::test::TempDir dir;
        const auto gdb = dir.path() / "data.gdb";
        const auto backup = backup_of(gdb);
        fs::create_directories(gdb);
        write(gdb / "a00000001.gdbtable", "catalog before");
        write(gdb / "a00000001.gdbtablx", "catalog offsets before");
        write(gdb / "a00000009.gdbtable", "table before");
        write(gdb / "a0000000a.gdbtable", "untouched");
        {
            FileGdbEditRecorder record(gdb);
            fs::create_directories(backup);
            record.note_tables({"a00000001"});
            for (const char* name : {"a00000001.gdbtable", "a00000001.gdbtablx"})
                fs::copy_file(gdb / name, backup / name);
            record.note_tables({"a00000009"});
            fs::copy_file(gdb / "a00000009.gdbtable", backup / "a00000009.gdbtable");
            write(gdb / "a00000001.gdbtable", "catalog after");
            write(gdb / "a00000001.gdbtablx", "catalog offsets after");
            write(gdb / "a00000009.gdbtable", "table after");
            write(gdb / "a00000009.spx", "index made by the edit");
            left.then(gdb, record);
        }

        std::set<fs::path> copies;
        if (left.another_programs)
            for (const auto& entry : fs::directory_iterator(backup))
                copies.insert(entry.path().filename());
        const std::wstring done = recover_interrupted_transaction(gdb);
        if (left.another_programs)
            EXPECT_EQ(done, L"");
        else
            EXPECT_NE(done.find(left.note), std::wstring::npos) << com::utf8_from_wide(done);
        // No table file is ever deleted without a whole copy in its place.
        EXPECT_EQ(read(gdb / "a00000001.gdbtable"), left.catalog_restored ? "catalog before" : "catalog after");
        EXPECT_EQ(read(gdb / "a00000001.gdbtablx"),
                  left.catalog_restored ? "catalog offsets before" : "catalog offsets after");
        EXPECT_EQ(read(gdb / "a00000009.gdbtable"), left.table_restored ? "table before" : "table after");
        EXPECT_EQ(fs::exists(gdb / "a00000009.spx"), !left.table_restored);
        EXPECT_EQ(read(gdb / "a0000000a.gdbtable"), "untouched");
        for (const char* gone : {file_gdb_edit_record_name, held_backup_folder})
            EXPECT_FALSE(fs::exists(gdb / gone)) << gone;
        if (left.another_programs) {
            std::set<fs::path> kept;
            for (const auto& entry : fs::directory_iterator(backup))
                kept.insert(entry.path().filename());
            EXPECT_EQ(kept, copies);
        } else {
            EXPECT_FALSE(fs::exists(backup));
        }
        EXPECT_EQ(recover_interrupted_transaction(gdb), L"");
    }
}

// The empty backup an edit of ours left in a folder it could not write
// goes with the next edit; another program's, begun and not yet written
// to, stays.
TEST(FileGdbGuard, OnlyAnEmptyBackupBesideTheRecordOfAnEditOfOursIsRemoved)
{
    namespace fs = std::filesystem;
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "ours" : "another program's");
        velkor::test::TempDir dir;
        const auto gdb = dir.path() / "data.gdb";
        fs::create_directories(gdb / ".ogrtransaction_backup");
        if (ours)
            FileGdbEditRecorder record(gdb);
        EXPECT_EQ(remove_empty_transaction_backup(gdb), ours);
        EXPECT_EQ(fs::exists(gdb / ".ogrtransaction_backup"), !ours);
    }
}

}  // namespace
}  // namespace gdb::test
