/*
 * Writes a small GeoTIFF into the fixture's folder before a test runs, then clips it, projects it
 * and saves the results in other formats. A test reopens the raster by name, passes it to
 * clip_raster or project_raster, and asks the result for its size and extent through IRasterProps
 * or for copies through ISaveAs. Because a cell's value encodes its row and column, reading one
 * pixel shows which source cell it came from. Refused input is checked by its error code.
 */
#include <gtest/gtest.h>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/isave_as.h"
#include "platform/raster/raster_transformation.h"
#include "tests/platform/raster/raster_fixture.h"

namespace {

using namespace raster_test;

// 10 × 10 cells of 10 m from (500000, 4000000) in UTM 33N; cell value
// row × 10 + column, row 0 north.
class RasterTransformation : public RasterFolder {
protected:
    void SetUp() override
    {
        // The point is the lower left corner, so the raster reaches up to (500100, 4000100). Tests
        // that count rows must start from that top edge.
        IRasterDatasetPtr dataset = workspace()->CreateRasterDataset(L"dem.tif", L"TIFF", point(500000.0, 4000000.0),
                                                                     10, 10, 10.0, 10.0, 1, PT_LONG, utm, true);
        fill_band(first_band(dataset), [](long column, long row) { return row * 10.0 + column; });
    }

    // Initialised with the fixture object, so it is ready when SetUp hands it to
    // CreateRasterDataset.
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateSpatialReference(32633);
};

TEST_F(RasterTransformation, AClipKeepsTheCellsOfTheRectangleAndSavesInEachFormat)
{
    // The rectangle covers columns 2 to 4 and, counted down from 4000100, rows 3 to 6, hence 3 × 4
    // cells. The clip's first cell is source row 3, column 2, which holds 32.
    IRasterPtr clipped = raster::clip_raster(reopen(L"dem.tif"), envelope(500020.0, 4000030.0, 500050.0, 4000070.0));
    IRasterPropsPtr props(clipped);
    EXPECT_EQ(props->Width(), 3);
    EXPECT_EQ(props->Height(), 4);
    EXPECT_DOUBLE_EQ(props->Extent()->XMin(), 500020.0);
    EXPECT_DOUBLE_EQ(props->Extent()->YMax(), 4000070.0);
    EXPECT_EQ(pixel(first_band(clipped), 0, 0), 32.0);
    // A clip is read-only: writing to its band is refused with E_ACCESSDENIED.
    EXPECT_EQ(error_of([&] { fill_band(first_band(clipped), [](long, long) { return 0.0; }); }), E_ACCESSDENIED);

    ISaveAsPtr save(clipped);
    EXPECT_FALSE(save->CanSaveAs(L"PNG"));
    // SaveAs must refuse by itself a format that CanSaveAs denies, since a caller may skip the
    // question.
    EXPECT_EQ(error_of([&] { save->SaveAs(L"x.png", IWorkspacePtr(workspace()), L"PNG"); }), E_INVALIDARG);
    for (const auto& [name, format] : {std::pair{L"part.img", L"IMAGINE Image"}, std::pair{L"part", L"GRID"}}) {
        ASSERT_TRUE(save->CanSaveAs(format));
        save->SaveAs(name, IWorkspacePtr(workspace()), format);
        IRasterDatasetPtr saved = reopen(name);
        EXPECT_EQ(saved->Format(), format);
        EXPECT_EQ(IRasterPropsPtr(saved)->Width(), 3);
        EXPECT_DOUBLE_EQ(IRasterPropsPtr(saved)->Extent()->YMin(), 4000030.0);
        EXPECT_TRUE(IRasterPropsPtr(saved)->SpatialReference()->IsEqual(utm));
        // Column 2, row 3 of the copy is the clip's last cell, source row 6 and column 4, so 6 ×
        // 10 + 4 = 64.
        EXPECT_EQ(pixel(first_band(saved), 2, 3), 64.0);
    }
}

TEST_F(RasterTransformation, SavingGoesIntoFolderWorkspacesOnly)
{
    // This rectangle is exactly the raster's extent, so the clip keeps the full 10 × 10 cells.
    ISaveAsPtr clipped(raster::clip_raster(reopen(L"dem.tif"), envelope(500000.0, 4000000.0, 500100.0, 4000100.0)));
    IWorkspacePtr geodatabase =
        INamePtr(gdb::new_file_gdb_workspace_factory()->Create(folder.path().wstring(), L"out.gdb"))->Open();
    // A workspace of the wrong kind is an invalid argument, while a null one gets the separate
    // code E_POINTER.
    EXPECT_EQ(error_of([&] { clipped->SaveAs(L"dem", geodatabase, L"TIFF"); }), E_INVALIDARG);
    EXPECT_EQ(error_of([&] { clipped->SaveAs(L"dem", nullptr, L"TIFF"); }), E_POINTER);

    // A folder of shapefiles is a folder too.
    IWorkspacePtr shapes = gdb::new_shapefile_workspace_factory()->OpenFromFile(folder.path().wstring());
    clipped->SaveAs(L"copy.tif", shapes, L"TIFF");
    EXPECT_EQ(IRasterPropsPtr(reopen(L"copy.tif"))->Width(), 10);
}

TEST_F(RasterTransformation, AClipOutlivesWritesToItsSource)
{
    IRasterDatasetPtr source = reopen(L"dem.tif");
    // Just the north-west cell, row 0 and column 0, which holds 0 until the source is filled with
    // 7.
    IRasterPtr clipped = raster::clip_raster(source, envelope(500000.0, 4000090.0, 500010.0, 4000100.0));
    // Writing reopens the source for update; the clip reads through a handle
    // of its own, which may still see the cells as they were.
    fill_band(first_band(source), [](long, long) { return 7.0; });
    // Dropping the test's pointer checks that the clip itself keeps alive what it needs for
    // reading.
    source = nullptr;
    const double value = pixel(first_band(clipped), 0, 0);
    EXPECT_TRUE(value == 0.0 || value == 7.0) << value;
}

// Cells beyond the raster are never made up: a rectangle that overhangs it
// gives the cells it covers of the raster, a larger one the raster itself.
TEST_F(RasterTransformation, ARectangleOverhangingTheRasterGivesOnlyTheRastersCells)
{
    // In the first case the overlap runs from 500000 to 500050 and from 4000000 to 4000050, which
    // is 5 × 5 cells with its top at 4000050. The second rectangle surrounds the raster, so the
    // full extent comes back.
    const struct {
        double xmin, ymin, xmax, ymax;
        long width, height;
        double left, top;
    } cases[] = {
        {499000.0, 3999000.0, 500050.0, 4000050.0, 5, 5, 500000.0, 4000050.0},
        {400000.0, 3900000.0, 600000.0, 4100000.0, 10, 10, 500000.0, 4000100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xmin);
        IRasterPropsPtr props(raster::clip_raster(reopen(L"dem.tif"), envelope(c.xmin, c.ymin, c.xmax, c.ymax)));
        EXPECT_EQ(props->Width(), c.width);
        EXPECT_EQ(props->Height(), c.height);
        EXPECT_DOUBLE_EQ(props->Extent()->XMin(), c.left);
        EXPECT_DOUBLE_EQ(props->Extent()->YMax(), c.top);
    }
}

TEST_F(RasterTransformation, ARectangleOffTheRasterOrEmptyCannotClip)
{
    IRasterDatasetPtr source = reopen(L"dem.tif");
    EXPECT_EQ(error_of([&] { raster::clip_raster(source, envelope(0.0, 0.0, 10.0, 10.0)); }), E_FAIL);
    // Zero width, though it lies inside the raster: it covers no cell and fails like a rectangle
    // that misses the raster.
    IEnvelopePtr flat = envelope(500050.0, 4000050.0, 500050.0, 4000060.0);
    EXPECT_EQ(error_of([&] { raster::clip_raster(source, flat); }), E_FAIL);
    IEnvelopePtr empty = create_geometry(esriGeometryEnvelope);
    EXPECT_EQ(error_of([&] { raster::clip_raster(source, empty); }), E_FAIL);
    // Null arguments give E_POINTER, distinct from the E_FAIL of a rectangle that exists but
    // selects nothing.
    EXPECT_EQ(error_of([&] { raster::clip_raster(source, nullptr); }), E_POINTER);
    EXPECT_EQ(error_of([&] { raster::clip_raster(nullptr, envelope(0.0, 0.0, 1.0, 1.0)); }), E_POINTER);
}

TEST_F(RasterTransformation, ProjectionWarpsIntoTheTargetSystem)
{
    IRasterDatasetPtr source = reopen(L"dem.tif");
    ISpatialReferencePtr wgs84 = create_spatial_reference_environment()->CreateSpatialReference(4326);
    IRasterPtr projected = raster::project_raster(source, wgs84);
    IRasterPropsPtr props(projected);
    EXPECT_TRUE(props->SpatialReference()->IsEqual(wgs84));
    // UTM 33N's central meridian is 15°E; (500000, 4000000) lies near 36.1°N.
    EXPECT_NEAR(props->Extent()->XMin(), 15.0, 1e-3);
    EXPECT_NEAR(props->Extent()->YMin(), 36.14, 1e-2);
    // The size of the warped grid is the projection's choice, so the middle is taken from the
    // result and not assumed to be cell 5.
    const long middle_column = props->Width() / 2;
    const long middle_row = props->Height() / 2;
    const double value = pixel(first_band(projected), middle_column, middle_row);
    // A step of one column changes the value by 1 and a step of one row by 10, so a diagonal
    // neighbour of 55 differs by at most 11; one more is slack.
    EXPECT_NEAR(value, 55.0, 11.0 + 1.0);  // a cell next to the centre, nearest value

    // With the same system, or an unknown one, there is nothing to warp, and the source object
    // itself comes back instead of a copy.
    EXPECT_TRUE(raster::project_raster(source, utm) == IRasterPtr(source));
    EXPECT_TRUE(raster::project_raster(source, create_unknown_coordinate_system()) == IRasterPtr(source));
}

}  // namespace
