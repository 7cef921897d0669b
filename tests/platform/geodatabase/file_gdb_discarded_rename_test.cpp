// Renames made in an edit of a file geodatabase that is then discarded:
// the driver puts the catalog's files back but keeps the new names in
// memory. A replacement whose swap failed to save deletes its new class
// through its object afterwards, which must reach the new class, not the
// old one that has its name again.
#include <gtest/gtest.h>

#include "platform/geodatabase/existing_dataset.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

TEST(FileGdbDiscardedRename, EachClassHasItsOwnNameAgainAndDeletesOnlyItself)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
    IFeatureWorkspacePtr features(workspace);
    IFeatureClassPtr old = create_feature_class(features, L"out", esriGeometryPoint);
    IFeatureClassPtr fresh = create_feature_class(features, L"out_unfinished", esriGeometryPoint);
    WorkspaceCore* core = workspace_core_of(workspace);
    ASSERT_NE(core, nullptr);
    const std::filesystem::path old_file = fresh_file_gdb_table_file(core->path(), "out");
    const std::filesystem::path fresh_file = fresh_file_gdb_table_file(core->path(), "out_unfinished");
    ASSERT_FALSE(old_file.empty());
    ASSERT_FALSE(fresh_file.empty());

    IWorkspaceEditPtr edit(workspace);
    edit->StartEditing(false);
    IDatasetPtr(old)->Rename(L"out_old1");
    IDatasetPtr(fresh)->Rename(L"out");
    edit->StopEditing(false);

    EXPECT_EQ(IDatasetPtr(old)->Name(), L"out");
    EXPECT_EQ(IDatasetPtr(fresh)->Name(), L"out_unfinished");
    EXPECT_EQ(fresh_file_gdb_table_file(core->path(), "out"), old_file);
    EXPECT_EQ(fresh_file_gdb_table_file(core->path(), "out_unfinished"), fresh_file);
    EXPECT_FALSE(existing_dataset(features, L"out_old1"));

    IDatasetPtr(fresh)->Delete();

    EXPECT_EQ(fresh_file_gdb_table_file(core->path(), "out"), old_file);
    EXPECT_TRUE(fresh_file_gdb_table_file(core->path(), "out_unfinished").empty());
    EXPECT_TRUE(fresh_file_gdb_table_file(core->path(), "out_old1").empty());
    ASSERT_TRUE(existing_dataset(features, L"out"));
    EXPECT_EQ(IDatasetPtr(existing_dataset(features, L"out"))->Name(), L"out");
}

}  // namespace
}  // namespace gdb::test
