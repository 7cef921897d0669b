// A wide view of a world projection carried into other systems as the
// places it shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/rectangle_projection.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_area.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;

namespace {

ISpatialReferencePtr from_code(long code)
{
    return create_spatial_reference_environment()->CreateSpatialReference(code);
}

// Takes degrees and returns the point in the system of the code. The point must be told that it is
// in 4326 before Project, which needs a system to start from. The text holds six decimals, enough
// for the -89.999 used below.
IGeometryPtr place(double lon, double lat, long code)
{
    IGeometryPtr point = from_wkt("POINT (" + std::to_string(lon) + " " + std::to_string(lat) + ")");
    point->put_SpatialReference(from_code(4326));
    point->Project(from_code(code));
    return point;
}

TEST(WorldArea, AWideViewOfAlbersCoversTheSamePlacesInAWorldSystem)
{
    // The United States' Albers system zoomed out to 1:47M: past its seam,
    // in the upper left, it shows Japan.
    IEnvelopePtr view(create_geometry(esriGeometryEnvelope));
    // Metres of the Albers system: the view is about 15,540 km wide and 10,465 km high.
    view->PutCoords(-11279127, -1966560, 4261124, 8498552);
    view->put_SpatialReference(from_code(5070));
    const IGeometryPtr area = densified_rectangle(view.get());
    const struct {
        const char* name;
        double lon, lat;
        bool shown;
    } places[] = {
        {"United States", -100.0, 40, true}, {"Canada", -100.0, 60, true},    {"Mexico", -102.0, 23, true},
        {"Cuba", -79, 21.5, true},         {"Greenland", -40, 72, true},  {"Japan", 138.0, 36, true},
        {"Australia", 134.0, -25, false},    {"Argentina", -64, -34, false}, {"China", 104.0, 35, false},
        {"Philippines", 122.0, 12, false},   {"Congo", 20, 0, false},       {"Brazil", -60, -10, false},
    };
    // Mollweide and longitude and latitude.
    for (const long target : {54009L, 4326L}) {
        SCOPED_TRACE(target);
        const IGeometryPtr carried = world_area_in(area.get(), from_code(target));
        // world_area_in may return null, as the next test shows, so this has to stop the test
        // before the result is used.
        ASSERT_TRUE(carried);
        ASSERT_FALSE(carried->IsEmpty());
        for (const auto& p : places) {
            SCOPED_TRACE(p.name);
            // The place is projected to the same target as the area, because the two can be
            // compared only in one system. The places not shown matter as much: an area that
            // wrongly covered the whole world would pass all the others.
            EXPECT_EQ(IRelationalOperatorPtr(carried)->Contains(place(p.lon, p.lat, target).get()), p.shown);
        }
    }
}

// Null is the answer for a view that needs no special treatment, not a failure; a caller then
// projects the rectangle in the ordinary way.
TEST(WorldArea, AViewWithinTheWorldOfItsSystemIsLeftToAPlainProjection)
{
    IEnvelopePtr view(create_geometry(esriGeometryEnvelope));
    view->PutCoords(-2400000, 200000, 2300000, 3200000);
    view->put_SpatialReference(from_code(5070));
    EXPECT_FALSE(world_area_in(densified_rectangle(view.get()).get(), from_code(54009)));
}

// UTM zone 17 north, code 32617, is made for a narrow strip of the globe and so has no world area,
// while the geographic system and the three world projections have one. A null system is accepted
// and gives null.
TEST(WorldArea, OnlyASystemShowingTheWholeWorldHasOne)
{
    const struct {
        long code;
        bool has_world;
    } cases[] = {{4326, true}, {5070, true}, {54009, true}, {3857, true}, {32617, false}};
    for (const auto& c : cases)
        EXPECT_EQ(world_area_of(from_code(c.code)) != nullptr, c.has_world) << c.code;
    EXPECT_FALSE(world_area_of(nullptr));
}

}  // namespace

TEST(WorldArea, TheWorldAnAlbersMapShowsLeavesOutItsSeamAndThePoles)
{
    // The Albers system is centred on 96 degrees west, so its seam lies at -96 + 180 = 84 degrees
    // east. The points at 83.99 and 84.01 must be inside, which keeps any gap at the seam narrower
    // than a hundredth of a degree on each side. Fiji, close to the 180th meridian, shows that the
    // edge of the degrees is no seam of this system.
    const struct {
        const char* name;
        double lon, lat;
        bool shown;
    } places[] = {
        {"United States", -100.0, 40, true},        {"Siberia west of the seam", 83.99, 60, true},
        {"Siberia east of the seam", 84.01, 60, true}, {"Fiji", 179.5, -17.5, true},
        {"the seam", 84, 60, false},                {"the south pole", 0, -89.999, false},
    };
    const IGeometryPtr world = world_shown_in(from_code(5070), from_code(4326));
    ASSERT_TRUE(world);
    for (const auto& p : places)
        EXPECT_EQ(IRelationalOperatorPtr(world)->Contains(place(p.lon, p.lat, 4326).get()), p.shown) << p.name;
    // In Mollweide, a valid area that holds the United States.
    const IGeometryPtr in_mollweide = world_shown_in(from_code(5070), from_code(54009));
    ASSERT_TRUE(in_mollweide);
    EXPECT_TRUE(IRelationalOperatorPtr(in_mollweide)->Contains(place(-100, 40, 54009).get()));
    EXPECT_FALSE(IRelationalOperatorPtr(in_mollweide)->Contains(place(0, -89.999, 54009).get()));
    // A target without a world of its own gives null, even though the source has one.
    EXPECT_FALSE(world_shown_in(from_code(5070), from_code(32617)));
}
