/*
 * Checks edit sessions on file geodatabases and GeoPackages through IWorkspaceEdit, and that a
 * shapefile workspace does not offer that interface. The fixture makes a new workspace with one
 * empty table; the tests on rows put inserts inside an operation and judge the outcome by the
 * table's row count. An aborted operation loses its rows at once, while those of a stopped one
 * wait for the session to save or discard them. Calls go in the order StartEditing,
 * StartEditOperation, StopEditOperation or AbortEditOperation, StopEditing.
 */
#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

class EditKinds : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(GetParam(), dir_.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"value", esriFieldTypeInteger));
        table_ = IFeatureWorkspacePtr(workspace_)->CreateTable(L"items", fields, CLSID_Object, GUID_NULL, L"");
        // The assignment asks the workspace for its editing interface and leaves null when it has
        // none.
        edit_ = workspace_;
        ASSERT_TRUE(edit_);
    }

    void insert(int count)
    {
        ICursorPtr cursor = table_->Insert(true);
        IRowBufferPtr buffer = table_->CreateRowBuffer();
        for (int i = 0; i < count; ++i) {
            // Field 1 is "value"; OBJECTID was added first, as field 0.
            buffer->put_Value(1, VARIANT(static_cast<std::int32_t>(i)));
            cursor->InsertRow(buffer);
        }
        cursor->Flush();
    }

    // Declared first and so destroyed last, after the pointers to what lies in the folder are
    // released.
    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    ITablePtr table_;
    IWorkspaceEditPtr edit_;
};

TEST_P(EditKinds, AbortedOperationLeavesNoRows)
{
    edit_->StartEditing(false);
    EXPECT_TRUE(edit_->IsBeingEdited());
    edit_->StartEditOperation();
    insert(50);
    EXPECT_EQ(table_->RowCount(nullptr), 50);
    edit_->AbortEditOperation();
    EXPECT_EQ(table_->RowCount(nullptr), 0);
    edit_->StopEditing(false);
    EXPECT_FALSE(edit_->IsBeingEdited());
    EXPECT_EQ(table_->RowCount(nullptr), 0);
}

TEST_P(EditKinds, StoppedOperationsAreSavedOrDiscardedWithTheSession)
{
    edit_->StartEditing(false);
    edit_->StartEditOperation();
    insert(10);
    edit_->StopEditOperation();
    edit_->StopEditing(true);
    EXPECT_EQ(table_->RowCount(nullptr), 10);

    edit_->StartEditing(false);
    edit_->StartEditOperation();
    insert(5);
    edit_->StopEditOperation();
    // Discards the second session's 5 rows, while the 10 saved by the first stay.
    edit_->StopEditing(false);
    EXPECT_EQ(table_->RowCount(nullptr), 10);
}

TEST_P(EditKinds, AnotherOwnersSessionStaysOpenAcrossAnAbortedOperation)
{
    // The user's session, opened through its own handle on the workspace.
    IWorkspaceEditPtr user = factory_for(GetParam())->OpenFromFile(workspace_->PathName());
    user->StartEditing(true);
    user->StartEditOperation();
    // Goes through table_, opened by the other handle, yet belongs to the user's operation: the
    // two handles share one session.
    insert(3);
    user->StopEditOperation();
    // A run joins the session it finds: one operation, aborted.
    ASSERT_TRUE(edit_->IsBeingEdited());
    edit_->StartEditOperation();
    insert(7);
    // Takes back the 7 rows of this operation; the 3 from the user's stopped operation stay, still
    // unsaved.
    edit_->AbortEditOperation();
    EXPECT_TRUE(user->IsBeingEdited());
    EXPECT_EQ(table_->RowCount(nullptr), 3);
    user->StopEditing(true);
    EXPECT_EQ(table_->RowCount(nullptr), 3);
}

TEST_P(EditKinds, MisusedSessionsRaise)
{
    // No session is open yet, so there is nothing to start an operation in and nothing to stop.
    EXPECT_THROW(edit_->StartEditOperation(), _com_error);
    EXPECT_THROW(edit_->StopEditing(true), _com_error);
    edit_->StartEditing(false);
    EXPECT_THROW(edit_->StartEditing(false), _com_error);
    EXPECT_THROW(edit_->StopEditOperation(), _com_error);
    edit_->StopEditing(false);
}

INSTANTIATE_TEST_SUITE_P(Geodatabases, EditKinds, ::testing::Values(Kind::FileGdb, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

TEST(EditSession, ShapefileWorkspacesHaveNone)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    EXPECT_FALSE(IWorkspaceEditPtr(workspace));
}

}  // namespace
}  // namespace gdb::test
