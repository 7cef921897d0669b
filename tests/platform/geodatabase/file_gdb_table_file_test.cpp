// A class's table file is found by its name as the geodatabase's catalog
// holds it now: an edit notes that file before the driver copies it, and a
// class renamed by this very workspace (a replacement's old class set aside)
// must still be found under its new name when it is deleted.
#include <gtest/gtest.h>

#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

TEST(FileGdbTableFile, IsFoundUnderTheNameAClassWasRenamedTo)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
    IFeatureWorkspacePtr features(workspace);
    create_feature_class(features, L"kept", esriGeometryPoint);
    IFeatureClassPtr roads = create_feature_class(features, L"roads", esriGeometryPoint);
    WorkspaceCore* core = workspace_core_of(workspace);
    ASSERT_NE(core, nullptr);
    const std::filesystem::path before = file_gdb_table_file(core->dataset(), core->path(), "roads");
    ASSERT_FALSE(before.empty());

    IDatasetPtr(roads)->Rename(L"roads_old1");

    EXPECT_EQ(file_gdb_table_file(core->dataset(), core->path(), "roads_old1"), before);
    EXPECT_EQ(fresh_file_gdb_table_file(core->path(), "roads_old1"), before);
    EXPECT_TRUE(file_gdb_table_file(core->dataset(), core->path(), "missing").empty());
}

}  // namespace
}  // namespace gdb::test
