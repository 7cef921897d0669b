// A class deleted where its files cannot all be removed: the delete fails,
// naming the file, instead of reporting a deletion that did not happen.
// Root passes over modes, so as root the test runs again as an
// unprivileged user.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/dataset.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/unprivileged_rerun.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

TEST(TableDelete, AShapefileInAFolderTurnedReadOnlyIsNotSaidToBeDeleted)
{
    if (velkor::test::rerun_unprivileged_when_root())
        return;
    velkor::test::TempDir dir;
    IFeatureWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    create_feature_class(workspace.get(), L"roads", esriGeometryPolyline);
    IDatasetPtr roads{workspace->OpenTable(L"roads")};
    const fs::path folder = dir.path() / "data";
    const fs::perms before = fs::status(folder).permissions();
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::wstring error;
    try {
        roads->Delete();
    } catch (const _com_error& e) {
        error = e.Description();
    }
    fs::permissions(folder, before);
    EXPECT_NE(error.find(L"Cannot delete 'roads': '"), std::wstring::npos) << testing::PrintToString(error);
    EXPECT_NE(error.find(L"could not be removed: "), std::wstring::npos) << testing::PrintToString(error);
    EXPECT_TRUE(fs::exists(folder / "roads.shp"));
    EXPECT_TRUE(fs::exists(folder / "roads.dbf"));
}

// A reader that began after its table went (its files swapped away under
// a drawing of the map) reports that, and ends without taking the program down.
TEST(TableDelete, AReaderOfATableDeletedUnderItEndsQuietly)
{
    velkor::test::TempDir dir;
    IFeatureWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    create_feature_class(workspace.get(), L"roads", esriGeometryPolyline);
    ITablePtr roads = workspace->OpenTable(L"roads");
    for (int i = 0; i < 2; ++i)
        roads->CreateRow()->Store();
    ICursorPtr reader = roads->Search(nullptr, false);
    IDatasetPtr(roads)->Delete();
    EXPECT_THROW(reader->NextRow(), _com_error);
    reader = nullptr;
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "roads.shp"));
}

}  // namespace
}  // namespace gdb::test
