/*
 * Runs the raster helpers against folders and TIFF files in a temporary directory. One test opens
 * a workspace on a folder that exists, on one that has to be made and on one whose parent is
 * absent. The other repeats creations at a single path and after each step opens the raster there
 * again through width_of, so what one step leaves is the starting point of the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/raster_utils.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraster_workspace.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

IPointPtr origin_at(double x, double y)
{
    IPointPtr point(create_geometry(esriGeometryPoint));
    point->PutCoords(x, y);
    return point;
}

long width_of(const fs::path& path)
{
    IRasterWorkspace2Ptr workspace = utils::open_raster_workspace(path.parent_path().wstring());
    return IRasterPropsPtr(workspace->OpenRasterDataset(path.filename().wstring()))->Width();
}

TEST(RasterUtils, WorkspacesAreOpenedOrMadeInTheirParent)
{
    TempDir dir;
    EXPECT_TRUE(utils::open_raster_workspace(dir.path().wstring()));
    EXPECT_TRUE(utils::open_raster_workspace((dir / "new").wstring() + L"/"));
    EXPECT_TRUE(fs::is_directory(dir / "new"));
    // Here "missing" does not exist either: only the last folder of the path is made, not a chain
    // of them.
    EXPECT_THROW(utils::open_raster_workspace((dir / "missing" / "new").wstring()), _com_error);
}

// Creations at one path in turn: a fresh path, an existing raster replaced,
// and replacements that fail, which leave the raster there as it was.
TEST(RasterUtils, RastersAreCreatedAtAPathAndReplaceOnlyOnceWritten)
{
    TempDir dir;
    const fs::path path = dir / "grids" / "dem.tif";
    // The order of the rows matters: both failing steps expect width 5, which the second step left
    // behind.
    const struct {
        const char* step;
        long columns;
        IPointPtr origin;
        bool fails;
        long width_after;
    } steps[] = {
        {"fresh path, folder made", 3, origin_at(0, 0), false, 3},
        {"existing raster replaced", 5, origin_at(10, 10), false, 5},
        {"no columns", 0, origin_at(0, 0), true, 5},
        {"no origin", 4, nullptr, true, 5},
    };
    for (const auto& s : steps) {
        if (s.fails) {
            EXPECT_THROW(utils::create_raster_dataset_at_path(path.wstring(), L"TIFF", s.origin, s.columns, 2, 1.0, 1.0,
                                                              1, PT_FLOAT, nullptr, true),
                         _com_error)
                << s.step;
        } else {
            IRasterDatasetPtr created = utils::create_raster_dataset(path.wstring(), L"TIFF", s.origin, s.columns, 2,
                                                                     1.0, 1.0, 1, PT_FLOAT, nullptr, true);
            ASSERT_TRUE(created) << s.step;
            EXPECT_TRUE(fs::equivalent(fs::path(created->CompleteName()), path)) << s.step;
        }
        EXPECT_EQ(width_of(path), s.width_after) << s.step;
    }
    // A single entry shows that neither the replacement nor the failed attempts left a temporary
    // or side file beside dem.tif.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "grids"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace velkor::test
