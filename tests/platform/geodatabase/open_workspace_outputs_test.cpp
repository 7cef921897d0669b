// A file geodatabase kept open (a layer of the map holds it) while a class
// is written into it: once the write has ended, another program reads every
// row, without waiting for the workspace to close.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/lone_fork.h"

namespace gdb::test {
namespace {

// Writes rows into a file geodatabase and counts them from outside, through the ogrinfo helper,
// while the writing workspace is still open. Both tests fill a new class through insert_rows,
// whose flush argument decides whether the cursor is flushed explicitly or just released on
// return. The first test varies how the write ends within one process. The second writes in a
// forked child, which reports over a pipe once its edit session is saved and then stays alive
// until the parent kills it.
void insert_rows(ITable* table, int count, bool flush)
{
    ICursorPtr cursor = table->Insert(true);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    for (int i = 0; i < count; ++i) {
        // Index 1 is the value field, as both tests add OBJECTID first, at index 0. The one buffer
        // is refilled for each row, so the rows hold 0 to count - 1.
        buffer->put_Value(1, VARIANT(static_cast<std::int32_t>(i)));
        cursor->InsertRow(buffer);
    }
    if (flush)
        cursor->Flush();
}

TEST(OpenWorkspaceOutputs, RowsWrittenIntoAFileGeodatabaseKeptOpenAreReadByAnotherProgram)
{
    const struct {
        const char* name;
        std::function<void(IWorkspaceEdit*, ITable*)> write;
    } cases[] = {
        {"in an edit session",
         [](IWorkspaceEdit* edit, ITable* table) {
             edit->StartEditing(false);
             edit->StartEditOperation();
             insert_rows(table, 7, true);
             edit->StopEditOperation();
             edit->StopEditing(true);
         }},
        {"flushed, without a session", [](IWorkspaceEdit*, ITable* table) { insert_rows(table, 7, true); }},
        {"cursor released unflushed", [](IWorkspaceEdit*, ITable* table) { insert_rows(table, 7, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the same data.gdb and items names never meet those
        // of the case before.
        velkor::test::TempDir dir;
        IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"value", esriFieldTypeInteger));
        ITablePtr table = IFeatureWorkspacePtr(workspace)->CreateTable(L"items", fields, CLSID_Object, GUID_NULL, L"");
        c.write(IWorkspaceEditPtr(workspace), table);
        // The workspace and the table stay open, as the map keeps them.
        const std::string read = velkor::test::ogrinfo(dir / "data.gdb", "-so -al");
        EXPECT_NE(read.find("Feature Count: 7"), std::string::npos) << read;
        EXPECT_EQ(table->RowCount(nullptr), 7);
    }
}

TEST(OpenWorkspaceOutputs, RowsSavedByAProcessThatIsThenKilledStayReadable)
{
    velkor::test::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = velkor::test::fork_when_alone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program that keeps its workspace open, as velkormap does.
        ::close(ready[0]);
        IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"value", esriFieldTypeInteger));
        ITablePtr table = IFeatureWorkspacePtr(workspace)->CreateTable(L"items", fields, CLSID_Object, GUID_NULL, L"");
        IWorkspaceEditPtr edit{workspace};
        edit->StartEditing(false);
        insert_rows(table, 9, true);
        // The save must return before the byte goes out: the parent takes that byte as its sign
        // that the rows can be read.
        edit->StopEditing(true);
        (void)!::write(ready[1], "y", 1);
        // Never leaving this block keeps the destructors from running, so the workspace is not
        // closed. The loop is there because pause returns after a handled signal.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // Blocks until the child has saved. Should the child die first, read returns 0 and the
    // assertion fails instead of hanging, because the parent has already closed its own copy of
    // the write end.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    const std::string while_open = velkor::test::ogrinfo(dir / "data.gdb", "-so -al");
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure it is gone before the files are read again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string after_kill = velkor::test::ogrinfo(dir / "data.gdb", "-so -al");
    EXPECT_NE(while_open.find("Feature Count: 9"), std::string::npos) << while_open;
    EXPECT_NE(after_kill.find("Feature Count: 9"), std::string::npos) << after_kill;
    // The program itself reads them at its next start.
    IWorkspacePtr reopened = new_file_gdb_workspace_factory()->OpenFromFile(com::path_text(dir / "data.gdb"));
    EXPECT_EQ(IFeatureWorkspacePtr(reopened)->OpenTable(L"items")->RowCount(nullptr), 9);
}

}  // namespace
}  // namespace gdb::test
