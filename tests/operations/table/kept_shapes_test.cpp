/*
 * Fills a container with shapes, tells it an order and then takes the shapes out by position.
 * Clones go in, so the originals in added stay untouched as the yardstick for value, reference
 * object, Z awareness and emptiness. The calls run in a fixed order: add() for each shape,
 * arrange() once they are all in, then take() with positions counted in the arranged order.
 */
#include <gtest/gtest.h>

#include "operations/table/kept_shapes.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/izaware.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

IGeometryPtr shape(const std::string& wkt, ISpatialReference* reference)
{
    IGeometryPtr geometry = from_wkt(wkt);
    geometry->put_SpatialReference(reference);
    return geometry;
}

TEST(KeptShapes, GivesBackEqualShapesInTheArrangedOrderEachANewObject)
{
    ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
    ISpatialReferencePtr utm = factory->CreateProjectedCoordinateSystem(32633);
    // Made from the same code as utm, so only the reference object, not the system it describes,
    // tells the two apart.
    ISpatialReferencePtr other = factory->CreateProjectedCoordinateSystem(32633);
    // Points like the first (the model), points that differ from it in Z
    // awareness or reference object, no shape, an empty point and a polygon.
    std::vector<IGeometryPtr> added{
        shape("POINT (1 2)", utm),   shape("POINT Z (3 4 5)", utm), nullptr,
        shape("POINT (6 7)", other), shape("POINT EMPTY", utm),     shape("POLYGON ((0 0,1 0,1 1,0 0))", utm),
        shape("POINT (8 9)", utm)};
    KeptShapes kept;
    for (const IGeometryPtr& geometry : added)
        kept.add(geometry ? IGeometryPtr(IClonePtr(geometry)->Clone()) : nullptr);
    // Place i gives the shape added at order[i]: place 0 is POINT (8 9), place 1 the null, place 2
    // POINT (1 2).
    const std::vector<std::size_t> order{6, 2, 0, 5, 1, 4, 3};
    kept.arrange(order);

    std::vector<IGeometryPtr> taken;
    for (std::size_t i = 0; i < order.size(); ++i)
        taken.push_back(kept.take(i));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const IGeometryPtr& expected = added[order[i]];
        const IGeometryPtr& geometry = taken[i];
        // Ends the test when only one side is null, before the checks below use both.
        ASSERT_EQ(geometry == nullptr, expected == nullptr) << i;
        if (!expected)
            continue;
        EXPECT_TRUE(IClonePtr(geometry)->IsEqual(IClonePtr(expected))) << to_wkt(geometry);
        EXPECT_EQ(geometry->SpatialReference(), expected->SpatialReference()) << to_wkt(geometry);
        EXPECT_EQ(IZAwarePtr(geometry)->ZAware(), IZAwarePtr(expected)->ZAware()) << to_wkt(geometry);
        EXPECT_EQ(geometry->IsEmpty(), expected->IsEmpty());
    }
    // A point changed by its taker changes no other.
    IPointPtr(taken[0])->PutCoords(0, 0);
    EXPECT_TRUE(same_shape(taken[2], "POINT (1 2)"));
}

}  // namespace
}  // namespace velkor::test
