/*
 * Checks that accented and East Asian characters in folder and file names survive the way through
 * the raster workspace, the disk and the name objects. A raster is created in such a folder and
 * released, then opened through a second workspace and once more through its full name. The paths
 * reported on the way must equal the original wide strings exactly.
 */
#include "platform/com/path_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace.h"
#include "tests/platform/raster/raster_fixture.h"

namespace raster_test {
namespace {

namespace fs = std::filesystem;

// Written as escapes, so the text does not depend on the encoding the compiler assumes for the
// source. In UTF-8 the accented letters take two bytes and the last two characters three.
const std::wstring unicode_folder = L"Caf\u00e9 \u00dcn\u00efc\u00f8d\u00e9 \u6771\u4eac";

struct UnicodeCase {
    const char* what;
    bool create_workspace;
};

// A GeoTIFF named in non-ASCII text, in a folder that is found on disk or
// made by the factory, is written, found again and named back unchanged.
TEST(RasterUnicodePath, GeoTiffInNonAsciiFolderRoundTrips)
{
    const UnicodeCase cases[] = {{"existing folder", false}, {"created workspace", true}};
    const std::wstring file_name = L"h\u00f6he \u5730\u56f3.tif";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so the folder does not exist yet when the workspace has
        // to create it.
        velkor::test::TempDir dir;
        const std::wstring folder = com::path_text(dir.path()) + L"/" + unicode_folder;
        IRasterWorkspace2Ptr workspace;
        if (c.create_workspace) {
            workspace = raster::create_raster_workspace(com::path_text(dir.path()), unicode_folder);
        } else {
            fs::create_directory(com::to_path(folder));
            workspace = raster::open_raster_workspace(folder);
        }
        EXPECT_EQ(IWorkspacePtr(workspace)->PathName(), folder);
        {
            // The inner block releases the dataset and its band before the file is looked for and
            // opened again.
            IRasterDatasetPtr created = workspace->CreateRasterDataset(
                file_name, L"TIFF", point(0, 0), 2, 2, 1.0, 1.0, 1, PT_FLOAT,
                create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326), true);
            fill_band(first_band(created), [](long column, long row) { return 10.0 * row + column; });
        }
        const std::wstring complete = folder + L"/" + file_name;
        EXPECT_TRUE(fs::is_regular_file(com::to_path(complete)));

        IRasterDatasetPtr reopened = raster::open_raster_workspace(folder)->OpenRasterDataset(file_name);
        EXPECT_EQ(reopened->CompleteName(), complete);
        EXPECT_EQ(IDatasetPtr(reopened)->Name(), file_name);
        EXPECT_EQ(IDatasetPtr(reopened)->Workspace()->PathName(), folder);
        // Row 1, column 1 was filled with 10 × 1 + 1 = 11.
        EXPECT_DOUBLE_EQ(pixel(first_band(reopened), 1, 1), 11.0);

        // The name object must carry enough to open the dataset without the workspace being passed
        // in.
        IRasterDatasetPtr by_name(IDatasetPtr(reopened)->FullName()->Open());
        ASSERT_TRUE(by_name);
        EXPECT_EQ(by_name->CompleteName(), complete);
    }
}

}  // namespace
}  // namespace raster_test
