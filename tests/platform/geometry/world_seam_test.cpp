// Rectangles and shapes of one system seen in another, where the world's
// seam lies between their sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/rectangle_projection.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_seam.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;

namespace {

ISpatialReferencePtr from_code(long code)
{
    return create_spatial_reference_environment()->CreateSpatialReference(code);
}

IEnvelopePtr rectangle(double xmin, double ymin, double xmax, double ymax, long code)
{
    IEnvelopePtr box(create_geometry(esriGeometryEnvelope));
    box->PutCoords(xmin, ymin, xmax, ymax);
    box->put_SpatialReference(from_code(code));
    return box;
}

// A point of longitude and latitude in the system of the code.
std::pair<double, double> lon_lat_in(double lon, double lat, long code)
{
    IGeometryPtr point = from_wkt("POINT (" + std::to_string(lon) + " " + std::to_string(lat) + ")");
    point->put_SpatialReference(from_code(4326));
    point->Project(from_code(code));
    return {IPointPtr(point)->X(), IPointPtr(point)->Y()};
}

TEST(ProjectedExtent, HoldsWhatTheRectangleCoversAcrossTheSeamAndThePoles)
{
    // Kansas and islands across the 180th meridian, in the Albers system of
    // the United States: in degrees, every longitude.
    const auto [west, south] = lon_lat_in(-102.0, 37, 5070);
    const auto [islands_x, islands_y] = lon_lat_in(175, 55, 5070);
    const auto [beyond_x, beyond_y] = lon_lat_in(-170, 51, 5070);
    const struct {
        IEnvelopePtr box;
        long target;
        double xmin, ymin, xmax, ymax;  // what the result must hold
        double width_at_most;
    } cases[] = {
        {rectangle(std::min({west, islands_x, beyond_x}), std::min({south, islands_y, beyond_y}),
                   std::max({west, islands_x, beyond_x}), std::max({south, islands_y, beyond_y}), 5070),
         4326, -180, 37, 180, 55, 360},
        // A square of Alaska's polar stereographic system around the pole
        // reaches it and every longitude.
        {rectangle(-1e6, -1e6, 1e6, 1e6, 3413), 4326, -180, 80, 180, 90, 360},
        // A rectangle well inside one side keeps to its own longitudes; its
        // lower side bends below its corners.
        {rectangle(-102.0, 37, -94.6, 40, 4326), 5070, lon_lat_in(-102.0, 37, 5070).first,
         lon_lat_in(-96, 37, 5070).second, lon_lat_in(-94.6, 37, 5070).first, lon_lat_in(-102.0, 40, 5070).second,
         700000},
        // The world in one UTM zone: the points that have a place there.
        {rectangle(-180, -80, 180, 80, 4326), 32633, 500000, 0, 500000, 0, 1e9},
    };
    for (const auto& c : cases) {
        IEnvelopePtr result = projected_extent(c.box, from_code(c.target));
        SCOPED_TRACE(testing::Message() << result->XMin() << " " << result->YMin() << " " << result->XMax() << " "
                                        << result->YMax());
        EXPECT_EQ(result->SpatialReference()->FactoryCode(), c.target);
        // Within a millionth: the sides are cut into pieces, not curves.
        auto near = [](double v) { return 1e-6 * std::max(1.0, std::abs(v)); };
        EXPECT_LE(result->XMin(), c.xmin + near(c.xmin));
        EXPECT_LE(result->YMin(), c.ymin + near(c.ymin));
        EXPECT_GE(result->XMax(), c.xmax - near(c.xmax));
        EXPECT_GE(result->YMax(), c.ymax - near(c.ymax));
        EXPECT_LE(result->Width(), c.width_at_most);
    }
}

TEST(ProjectedExtent, AnEnvelopeProjectedAcrossThe180thMeridianHoldsEveryLongitude)
{
    // Islands on both sides of the meridian, in the Albers system of the United States.
    const auto [west_x, west_y] = lon_lat_in(172, 51, 5070);
    const auto [east_x, east_y] = lon_lat_in(-170, 55, 5070);
    IGeometryPtr box = rectangle(std::min(west_x, east_x), std::min(west_y, east_y), std::max(west_x, east_x),
                                 std::max(west_y, east_y), 5070);
    box->Project(from_code(4326));
    IEnvelopePtr envelope{box};
    EXPECT_LE(envelope->XMin(), -170.0);
    EXPECT_GE(envelope->XMax(), 172.0);
    EXPECT_GT(envelope->Width(), 0.0);
}

TEST(WorldSeam, AShapeAcrossTheSeamIsCutThereAndEachSideKeepsItsPlace)
{
    EXPECT_NEAR(*projection_seam(from_code(4326), from_code(5070)), 84.0, 1e-9);
    EXPECT_FALSE(projection_seam(from_code(5070), from_code(4326)));
    EXPECT_FALSE(projection_seam(from_code(4326), from_code(4269)));

    // Asia across 84 degrees east: two parts, each on its own side.
    IGeometryPtr block = from_wkt("POLYGON ((80 20,80 40,90 40,90 20,80 20))");
    block->put_SpatialReference(from_code(4326));
    IGeometryPtr cut = cut_at_meridian(block, 84.0);
    ASSERT_EQ(IGeometryCollectionPtr(cut)->GeometryCount(), 2);
    EXPECT_NEAR(IAreaPtr(cut)->Area(), 200.0, 1e-4);
    for (long i = 0; i < 2; ++i) {
        IEnvelopePtr part = IGeometryCollectionPtr(cut)->Geometry(i)->Envelope();
        EXPECT_TRUE(part->XMax() <= 84.0 || part->XMin() > 84.0);
    }
    EXPECT_EQ(cut_at_meridian(block, 100.0), block) << "a shape beside the seam stays as it is";

    // A ring projected into degrees that jumps across the 180th meridian:
    // its pieces lie at both edges, none reaches across the map.
    IGeometryPtr islands = from_wkt("POLYGON ((170 51,170 55,-170 55,-170 51,170 51))");
    islands->put_SpatialReference(from_code(4326));
    IGeometryPtr wrapped = cut_at_date_line(islands);
    ASSERT_EQ(IGeometryCollectionPtr(wrapped)->GeometryCount(), 2);
    EXPECT_NEAR(IAreaPtr(wrapped)->Area(), 80.0, 1e-6);
    for (long i = 0; i < 2; ++i)
        EXPECT_NEAR(IGeometryCollectionPtr(wrapped)->Geometry(i)->Envelope()->Width(), 10.0, 1e-6);
    IGeometryPtr line = from_wkt("LINESTRING (0 0,10 0)");
    line->put_SpatialReference(from_code(4326));
    EXPECT_EQ(cut_at_date_line(line), line) << "nothing jumps";
}

}  // namespace
