/*
 * Small sets of polygons are fed to SpooledMeetingGroupsUnion, and the parts it hands back are
 * checked against a plain union of the same set. Each case adds its shapes one by one, then drains
 * next_part until it returns null. The parts must be valid, add up to the expected number of
 * polygons and share no area; joined into one polygon they must equal the plain union.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/shape/meeting_groups_union.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

using geometry::GeosGeometryPtr;

// The clone outlives `shape`, which is released on return, so the caller owns the geometry it
// gets.
GeosGeometryPtr geos_of(const std::string& wkt)
{
    IGeometryPtr shape = from_wkt(wkt);
    return geometry::checked(
        GEOSGeom_clone_r(geometry::geos_context(), geometry::implementation_of(shape.get(), L"shape").geos()), "Clone");
}

// The union made the plain way: one overlay of everything.
GeosGeometryPtr union_of_all(const std::vector<std::string>& wkts)
{
    // The list must hold at least one WKT, as front() on an empty vector is undefined.
    const GEOSContextHandle_t context = geometry::geos_context();
    GeosGeometryPtr result = geos_of(wkts.front());
    // The old result is replaced only once the union has returned, so it is still alive as an
    // input.
    for (std::size_t i = 1; i < wkts.size(); ++i)
        result = geometry::checked(GEOSUnion_r(context, result.get(), geos_of(wkts[i]).get()), "Union");
    return result;
}

TEST(MeetingGroupsUnion, GivesTheShapeOfOneOverlayOfEverything)
{
    // `parts` counts single polygons, not groups: the multipart case expects 2 + 1 = 3. Where only
    // the extents meet, the boxes overlap from 3 to 4, but one triangle ends at x + y = 4 and the
    // other starts at 7.
    const struct {
        const char* name;
        std::vector<std::string> polygons;
        int parts;
    } cases[] = {
        {"one alone", {"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}, 1},
        {"apart", {"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "POLYGON ((5 5,5 6,6 6,6 5,5 5))"}, 2},
        {"overlapping pair beside one apart",
         {"POLYGON ((0 0,0 2,2 2,2 0,0 0))", "POLYGON ((9 9,9 10,10 10,10 9,9 9))", "POLYGON ((1 1,1 3,3 3,3 1,1 1))"},
         2},
        {"extents meet, shapes do not", {"POLYGON ((0 0,4 0,0 4,0 0))", "POLYGON ((4 4,4 3,3 4,4 4))"}, 2},
        {"touching along an edge", {"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "POLYGON ((1 0,1 1,2 1,2 0,1 0))"}, 1},
        {"a multipart shape apart from the rest",
         {"MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((3 0,3 1,4 1,4 0,3 0)))",
          "POLYGON ((10 10,10 11,11 11,11 10,10 10))"},
         3},
        {"a hole filled by another shape",
         {"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 8,2 8,2 2))", "POLYGON ((2 2,2 8,8 8,8 2,2 2))",
          "POLYGON ((20 0,20 1,21 1,21 0,20 0))"},
         2},
    };
    const GEOSContextHandle_t context = geometry::geos_context();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        utils::SpooledMeetingGroupsUnion spooled;
        for (const std::string& wkt : c.polygons)
            spooled.add(geos_of(wkt).get());
        std::vector<GeosGeometryPtr> parts;
        int polygons = 0;
        for (GeosGeometryPtr part = spooled.next_part(); part; part = spooled.next_part()) {
            EXPECT_EQ(GEOSisValid_r(context, part.get()), 1);
            // A part may itself be a multipolygon, so its members are counted.
            polygons += GEOSGetNumGeometries_r(context, part.get());
            parts.push_back(std::move(part));
        }
        EXPECT_EQ(polygons, c.parts);
        // The leading 2 matches only interiors that share an area; parts that touch at an edge or
        // a point pass. This must run before `parts` is moved away below.
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_NE(GEOSRelatePattern_r(context, parts[i].get(), parts[j].get(), "2********"), 1) << i << " " << j;

        // Taken part by part, the same polygon of ours as the plain union gives.
        const GeosGeometryPtr plain = union_of_all(c.polygons);
        // The empty polygon only supplies the base that both conversions take.
        IGeometryPtr traits = from_wkt("POLYGON EMPTY");
        geometry::GeometryBase& base = geometry::implementation_of(traits.get(), L"traits");
        const IGeometryPtr by_parts = geometry::polygon_from_geos_parts(std::move(parts), base);
        const IGeometryPtr whole = geometry::geometry_from_geos(plain.get(), esriGeometryPolygon, base);
        EXPECT_TRUE(IRelationalOperatorPtr(by_parts)->Equals(whole.get())) << to_wkt(by_parts) << " " << to_wkt(whole);
    }
    utils::SpooledMeetingGroupsUnion none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.next_part(), nullptr);
}

}  // namespace
}  // namespace velkor::test
