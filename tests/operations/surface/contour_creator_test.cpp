/*
 * Runs the contouring job on a synthetic cone and reads back the lines it wrote, so that radii,
 * winding and stored values can be checked against simple arithmetic. The fixture supplies the
 * raster and an empty output class; a test passes both to ContourCreator with a field index, the
 * values and a z factor, and run fills the class. Field index 2 is the Contour field, because
 * create_class puts the object id and the shape before it. The last test checks the list of
 * contour values on its own, without a raster.
 */
#include "operations/surface/contour_creator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/surface/contour_values.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolyline.h"
#include "tests/operations/surface/surface_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

using velkor::test::Column;

class ContourJob : public velkor::test::SurfaceFolder {
protected:
    // A cone peaking at 20 in the middle of a 21 x 21 raster of 2-unit
    // cells whose lower-left corner is (100, 200).
    IRasterBandPtr cone()
    {
        const IRasterBandPtr band = create_band(L"cone.tif", 21, 21, PT_FLOAT, 100, 200, 2);
        // Height falls by 2 per cell of distance from cell (10, 10), so a value v lies (20 - v) /
        // 2 cells out. The shape is symmetric, so it looks the same whether rows are counted from
        // the top or from the bottom.
        fill(band, [](long column, long row) { return 20.0 - 2 * std::hypot(column - 10.0, row - 10.0); });
        return band;
    }
    IFeatureClassPtr lines()
    {
        // The name is fixed, so a test that needs several outputs calls create_class with names of
        // its own, as the cancel test does.
        return create_class(L"contours", esriGeometryPolyline, {{L"Contour", esriFieldTypeDouble}});
    }
};

TEST_F(ContourJob, WritesOneClockwiseRingPerValueWithTheValue)
{
    const IFeatureClassPtr output = lines();
    velkor::HeadlessProgressTracker tracker;
    // The values 5, 10 and 15 lie 7.5, 5 and 2.5 cells from the peak. 25 is above the peak of 20,
    // so it must add no feature.
    ContourCreator(cone(), output, 2, {5, 10, 15, 25}, 1.0).run(tracker);

    const IFeatureCursorPtr cursor = output->Search(nullptr, false);
    std::vector<double> values;
    while (const IFeaturePtr feature = cursor->NextFeature()) {
        values.push_back(feature->Value(2).dblVal());
        const IPointCollectionPtr points = feature->Shape();
        const long count = points->PointCount();
        ASSERT_GT(count, 3);
        // Shoelace sum over consecutive vertices: with y pointing up it is negative for a
        // clockwise ring and twice the enclosed area in size.
        double twice_area = 0;
        for (long i = 1; i < count; ++i) {
            const IPointPtr a = points->Point(i - 1);
            const IPointPtr b = points->Point(i);
            twice_area += a->X() * b->Y() - b->X() * a->Y();
            // The raster's map coordinates: centre (121, 221), inside the cells.
            EXPECT_GT(b->X(), 101);
            EXPECT_LT(b->X(), 141);
        }
        EXPECT_LT(twice_area, 0);
        const IPointPtr first = points->Point(0);
        const IPointPtr last = points->Point(count - 1);
        // Compared exactly, not within a tolerance: a closed line has to end on the very
        // coordinates it began with.
        EXPECT_EQ(first->X(), last->X());
        EXPECT_EQ(first->Y(), last->Y());
        // The value 10 lies 5 cells (10 map units) from the peak.
        if (values.back() == 10) {
            const IEnvelopePtr extent = IGeometryPtr(points)->Envelope();
            EXPECT_NEAR(extent->Width(), 20, 0.1);
            EXPECT_NEAR((extent->XMin() + extent->XMax()) / 2, 121, 1e-6);
        }
    }
    EXPECT_EQ(values, (std::vector<double>{5, 10, 15}));
}

TEST_F(ContourJob, ZFactorScalesTheCellsNotTheValues)
{
    const IFeatureClassPtr output = lines();
    velkor::HeadlessProgressTracker tracker;
    // The scaled cone peaks at 40, so 30 is met where the raw height is 15, 2.5 cells out.
    // Unscaled cells would give no line, as 30 is above 20. The stored value must stay 30, not 15.
    ContourCreator(cone(), output, 2, {30}, 2.0).run(tracker);
    const auto stored = features_of(output, {{L"Contour", esriFieldTypeDouble}});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].values[0], VARIANT(30.0));
}

TEST_F(ContourJob, NoDataCellsBreakTheLines)
{
    const IRasterBandPtr band = cone();
    // No cone cell has the height -3.3, so the hole is the only NoData cell. A float pixel can't
    // hold -3.3 exactly, so the stored pixel differs slightly from this double and must still
    // count as NoData.
    IRasterPropsPtr(band)->put_NoDataValue(-3.3);
    // A hole east of the peak, across the ring of value 10.
    fill(band, [](long column, long row) {
        // Cell (15, 10) is 5 cells from the peak, where the cone is exactly 10, so the ring can't
        // pass through without meeting the hole.
        return column == 15 && row == 10 ? -3.3 : 20.0 - 2 * std::hypot(column - 10.0, row - 10.0);
    });
    const IFeatureClassPtr output = lines();
    velkor::HeadlessProgressTracker tracker;
    ContourCreator(band, output, 2, {10}, 1.0).run(tracker);
    const auto stored = features_of(output, {});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(velkor::test::from_wkt(stored[0].wkt)->GeometryType(), esriGeometryPolyline);
    const IPointCollectionPtr points = velkor::test::from_wkt(stored[0].wkt);
    const IPointPtr first = points->Point(0);
    const IPointPtr last = points->Point(points->PointCount() - 1);
    // One open line is left: its two ends stop at the hole and must not be joined across it.
    EXPECT_FALSE(first->X() == last->X() && first->Y() == last->Y()) << stored[0].wkt;
}

TEST_F(ContourJob, NoValuesOrNegativeFieldWriteNoValue)
{
    const IFeatureClassPtr output = lines();
    velkor::HeadlessProgressTracker tracker;
    ContourCreator(cone(), output, 2, {}, 1.0).run(tracker);
    EXPECT_EQ(output->FeatureCount(nullptr), 0);

    // The first run left the class empty, so the same output serves again. With field index -1 the
    // line is still written, but its Contour stays null.
    ContourCreator(cone(), output, -1, {10}, 1.0).run(tracker);
    const auto stored = features_of(output, {{L"Contour", esriFieldTypeDouble}});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].values[0].vt(), VT_NULL);
}

TEST_F(ContourJob, CancelledRunLeavesTheOutputEmpty)
{
    const IRasterBandPtr band = cone();
    for (int steps : {3, 21}) {  // during the sweep (20 rows), then after the first value is written
        const IFeatureClassPtr output = create_class(L"cancelled" + std::to_wstring(steps), esriGeometryPolyline,
                                                     {{L"Contour", esriFieldTypeDouble}});
        // A step is one position update of the progressor. With 21 steps the cancel comes after
        // output has begun, so an empty class shows that written lines are taken back too.
        velkor::test::CancelAfterStepsTracker tracker(steps);
        EXPECT_THROW(ContourCreator(band, output, 2, {5, 10, 15}, 1.0).run(tracker),
                     velkor::OperationCancelledException);
        EXPECT_EQ(output->FeatureCount(nullptr), 0) << steps;
    }
}

TEST(ContourValues, RiseFromTheBaseInSteps)
{
    // The arguments are base, interval and count: five values from 100 end at 100 + 4 * 20 = 180.
    EXPECT_EQ(velkor::contour_values(100, 20, 5), (std::vector<double>{100, 120, 140, 160, 180}));
    EXPECT_TRUE(velkor::contour_values(100, 20, 0).empty());
}

}  // namespace
