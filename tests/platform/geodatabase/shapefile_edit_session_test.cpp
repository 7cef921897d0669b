// Desktop edit sessions on a shapefile folder, below the desktop: what a
// killed session leaves, and shapefiles made while a session is open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/lone_fork.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> folder_bytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

class ShapefileEditSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(Kind::Shapefile, dir_.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"value", esriFieldTypeInteger));
        items_ = IFeatureWorkspacePtr(workspace_)->CreateTable(L"items", fields, CLSID_Object, GUID_NULL, L"");
        insert(items_, 5);
        session_ = desktop_edit_session(workspace_);
        ASSERT_TRUE(session_);
        EXPECT_FALSE(IWorkspaceEditPtr(workspace_)) << "tools keep writing shapefiles directly";
    }

    static void insert(const ITablePtr& table, int count)
    {
        ICursorPtr cursor = table->Insert(true);
        IRowBufferPtr buffer = table->CreateRowBuffer();
        for (int i = 0; i < count; ++i) {
            buffer->put_Value(1, VARIANT(static_cast<std::int32_t>(i)));
            cursor->InsertRow(buffer);
        }
        cursor->Flush();
    }

    fs::path folder() const { return fs::path(workspace_->PathName()); }

    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    ITablePtr items_;
    IWorkspaceEditPtr session_;
};

// A session killed with its edits unsaved leaves the shapefile as it was.
TEST_F(ShapefileEditSession, AKilledSessionLeavesTheFilesIntact)
{
    const auto before = folder_bytes(folder());
    const pid_t child = velkor::test::fork_when_alone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        session_->StartEditing(false);
        session_->StartEditOperation();
        items_->GetRow(0)->Delete();
        insert(items_, 3);
        session_->StopEditOperation();
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(folder_bytes(folder()), before);
}

// A shapefile a tool makes while a session is open is written in place:
// discarding the session's edits does not take the tool's rows along.
TEST_F(ShapefileEditSession, AShapefileMadeDuringTheSessionIsWrittenInPlace)
{
    session_->StartEditing(false);
    session_->StartEditOperation();
    items_->GetRow(0)->Delete();
    session_->StopEditOperation();
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(make_field(L"value", esriFieldTypeInteger));
    ITablePtr output = IFeatureWorkspacePtr(workspace_)->CreateTable(L"output", fields, CLSID_Object, GUID_NULL, L"");
    insert(output, 4);
    EXPECT_EQ(items_->RowCount(nullptr), 4);
    session_->StopEditing(false);
    EXPECT_EQ(items_->RowCount(nullptr), 5);
    EXPECT_EQ(output->RowCount(nullptr), 4);
    output = nullptr;
    EXPECT_EQ(IFeatureWorkspacePtr(workspace_)->OpenTable(L"output")->RowCount(nullptr), 4);
}

}  // namespace
}  // namespace gdb::test
