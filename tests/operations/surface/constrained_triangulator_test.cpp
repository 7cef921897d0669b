/*
 * Runs the triangulator from point or line features with heights into a small raster band and
 * reads single pixels back. Each band is filled with 5 beforehand, so refused and cancelled runs
 * can be told from ones that wrote something. The last two tests cover the guard that deletes an
 * unfinished raster and the limits of the grid size.
 */
#include "operations/surface/constrained_triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "core/resource_text.h"
#include "core/created_output.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"
#include "res/string_ids.h"
#include "tests/operations/surface/surface_fixture.h"

namespace {

using velkor::ConstrainedTriangulator;
using velkor::test::FeatureSpec;

// Supplies sources with one HEIGHT column and prefilled bands. Both draw their names from one
// counter, so a test can ask for several without a name being used twice.
class GridFromContours : public velkor::test::SurfaceFolder {
protected:
    IFeatureClassPtr source(esriGeometryType type, const std::vector<FeatureSpec>& features)
    {
        const IFeatureClassPtr result =
            create_class(L"source" + std::to_wstring(++count_), type, {{L"HEIGHT", esriFieldTypeDouble}});
        add_features(result, features);
        return result;
    }

    // A 10 x 10 raster of unit cells from (0, 0), filled with 5 so that a
    // band that was not written shows.
    IRasterBandPtr band()
    {
        const IRasterBandPtr result = create_band(L"grid" + std::to_wstring(++count_) + L".tif", 10, 10);
        fill(result, [](long, long) { return 5.0; });
        return result;
    }

    int count_ = 0;
};

TEST_F(GridFromContours, InterpolatesInTrianglesWithNorthOnTopAndNoDataOutside)
{
    // These heights lie on the plane z = x + 2y. Pixel rows count from the top, so column 2, row 7
    // has its centre at x = 2.5 and y = 10 - 7.5 = 2.5, which gives 2.5 + 5 = 7.5.
    const IFeatureClassPtr points =
        source(esriGeometryPoint, {{"POINT (0 0)", {0.0}}, {"POINT (10 0)", {10.0}}, {"POINT (0 10)", {20.0}}});
    const IRasterBandPtr grid = band();
    velkor::HeadlessProgressTracker tracker;
    ConstrainedTriangulator(points, 2, grid).run(tracker);

    // Column 2, third row from the bottom: the cell centred at (2.5, 2.5).
    EXPECT_DOUBLE_EQ(pixel(grid, 2, 7), 7.5);
    // The top-left cell (0.5, 9.5) lies on the triangle's long side; the
    // bottom-left one (0.5, 0.5) near the zero corner.
    EXPECT_DOUBLE_EQ(pixel(grid, 0, 0), 19.5);
    EXPECT_DOUBLE_EQ(pixel(grid, 0, 9), 1.5);
    const auto no_data = IRasterPropsPtr(grid)->NoDataValue();
    ASSERT_TRUE(no_data);
    EXPECT_EQ(pixel(grid, 9, 0), *no_data);
    // The long side is x + y = 10, and this centre sums to 11, so it is just outside.
    EXPECT_EQ(pixel(grid, 5, 4), *no_data);  // centre (5.5, 5.5)
}

TEST_F(GridFromContours, LinesBecomeConstrainedChainsAndAMissingFieldMeansZero)
{
    // Two level lines at 0 and 10 across the raster, closed by lines at
    // both ends so that every cell lies inside.
    const IFeatureClassPtr lines =
        source(esriGeometryPolyline, {{"LINESTRING (-1 -1, 11 -1)", {0.0}}, {"LINESTRING (-1 11, 11 11)", {10.0}}});
    const IRasterBandPtr grid = band();
    velkor::HeadlessProgressTracker tracker;
    ConstrainedTriangulator(lines, 2, grid).run(tracker);
    // A row's centre is at y = 9.5 - row, and the lines lie 12 apart from y = -1. Height is
    // therefore (y + 1) * 10 / 12: 8.75 in the top row and 1.25 in the bottom one.
    for (long row = 0; row < 10; ++row)
        EXPECT_NEAR(pixel(grid, 4, row), (10.5 - row) * 10 / 12, 1e-4) << row;

    // A field index of -1 stands for no height field. The band starts at 5, so reading 0 proves
    // that the run wrote it.
    const IRasterBandPtr flat = band();
    ConstrainedTriangulator(lines, -1, flat).run(tracker);
    EXPECT_EQ(pixel(flat, 3, 3), 0.0);
}

TEST_F(GridFromContours, DegenerateSourcesAreRefusedAndTheBandKept)
{
    struct Source {
        esriGeometryType type;
        std::vector<FeatureSpec> features;
    };
    // None of these spans a triangle: no points at all, three points of which two coincide, and
    // two lines that both lie on the diagonal y = x.
    const std::vector<Source> sources{
        {esriGeometryPoint, {}},
        {esriGeometryPoint, {{"POINT (1 1)", {1.0}}, {"POINT (5 5)", {2.0}}, {"POINT (1 1)", {3.0}}}},
        {esriGeometryPolyline, {{"LINESTRING (0 0, 2 2, 9 9)", {1.0}}, {"LINESTRING (4 4, 3 3)", {2.0}}}},
    };
    for (const Source& s : sources) {
        const IRasterBandPtr grid = band();
        velkor::HeadlessProgressTracker tracker;
        try {
            ConstrainedTriangulator(source(s.type, s.features), 2, grid).run(tracker);
            ADD_FAILURE() << "no refusal for " << s.features.size() << " features";
        } catch (const velkor::exception& e) {
            EXPECT_EQ(e.message(), velkor::load_string(res::str::surface_without_area));
        }
        // The refusal has to come before anything is written, so the prefilled value is still
        // there.
        EXPECT_EQ(pixel(grid, 3, 3), 5.0);
    }
}

TEST_F(GridFromContours, NullHeightFailsWithTheConversionError)
{
    // A null in an existing height field is an error, unlike a missing field, which gives height 0
    // throughout.
    const IFeatureClassPtr points =
        source(esriGeometryPoint,
               {{"POINT (0 0)", {0.0}}, {"POINT (10 0)", {VARIANT::make_null()}}, {"POINT (0 10)", {20.0}}});
    velkor::HeadlessProgressTracker tracker;
    EXPECT_THROW(ConstrainedTriangulator(points, 2, band()).run(tracker), _com_error);
}

TEST_F(GridFromContours, CancelledRunLeavesTheBandAsItWas)
{
    const IFeatureClassPtr points =
        source(esriGeometryPoint, {{"POINT (0 0)", {0.0}}, {"POINT (10 0)", {10.0}}, {"POINT (0 10)", {20.0}}});
    // Even a run stopped during interpolation must leave the band alone, so rows cannot be written
    // as they are computed. A completed run would put 7.5 in the pixel checked here.
    for (int steps : {1, 6}) {  // while triangulating, while interpolating
        const IRasterBandPtr grid = band();
        velkor::test::CancelAfterStepsTracker tracker(steps);
        EXPECT_THROW(ConstrainedTriangulator(points, 2, grid).run(tracker), velkor::OperationCancelledException);
        EXPECT_EQ(pixel(grid, 2, 7), 5.0);
    }
}

TEST_F(GridFromContours, UnfinishedRasterIsDeletedUnlessTheGuardIsDisarmed)
{
    for (bool finished : {false, true}) {
        const std::wstring name = finished ? L"kept.tif" : L"dropped.tif";
        {
            const IPointPtr origin = create_geometry(esriGeometryPoint);
            origin->PutCoords(0, 0);
            const IRasterDatasetPtr dataset =
                raster::open_raster_workspace(folder.path().wstring())
                    ->CreateRasterDataset(name, L"TIFF", origin, 4, 4, 1, 1, 1, PT_FLOAT, nullptr, true);
            // The inner block ends the guard's life before the file is looked for. Without keep(),
            // its destructor deletes the raster; being declared after the dataset pointer, it is
            // destroyed first.
            velkor::CreatedOutput guard{IUnknownPtr(dataset)};
            if (finished)
                guard.keep();
        }
        EXPECT_EQ(std::filesystem::exists(folder / name), finished) << finished;
    }
}

TEST(GridSizeLimit, ClampedToTheDialogsRange)
{
    // Values below 2 are raised to it, values above 8192 are lowered to it, and those between pass
    // unchanged.
    EXPECT_EQ(velkor::clamp_grid_size(1), 2);
    EXPECT_EQ(velkor::clamp_grid_size(256), 256);
    EXPECT_EQ(velkor::clamp_grid_size(10000), 8192);
}

}  // namespace
