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

GeosGeometryPtr geos_of(const std::string& wkt)
{
    IGeometryPtr shape = from_wkt(wkt);
    return geometry::checked(
        GEOSGeom_clone_r(geometry::geos_context(), geometry::implementation_of(shape.get(), L"shape").geos()), "Clone");
}

// The union made the plain way: one overlay of everything.
GeosGeometryPtr union_of_all(const std::vector<std::string>& wkts)
{
    const GEOSContextHandle_t context = geometry::geos_context();
    GeosGeometryPtr result = geos_of(wkts.front());
    for (std::size_t i = 1; i < wkts.size(); ++i)
        result = geometry::checked(GEOSUnion_r(context, result.get(), geos_of(wkts[i]).get()), "Union");
    return result;
}

TEST(MeetingGroupsUnion, GivesTheShapeOfOneOverlayOfEverything)
{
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
        std::vector<GeosGeometryPtr> inputs;
        for (const std::string& wkt : c.polygons)
            inputs.push_back(geos_of(wkt));
        std::vector<GeosGeometryPtr> same_inputs;
        utils::SpooledMeetingGroupsUnion spooled;
        for (const GeosGeometryPtr& input : inputs) {
            same_inputs.push_back(geometry::checked(GEOSGeom_clone_r(context, input.get()), "Clone"));
            spooled.add(input.get());
        }
        const GeosGeometryPtr grouped = utils::union_of_meeting_groups(std::move(inputs));
        const GeosGeometryPtr plain = union_of_all(c.polygons);
        ASSERT_TRUE(grouped);
        EXPECT_EQ(GEOSisValid_r(context, grouped.get()), 1);
        EXPECT_EQ(GEOSGetNumGeometries_r(context, grouped.get()), c.parts);
        EXPECT_EQ(GEOSEquals_r(context, grouped.get(), plain.get()), 1);

        // Taken part by part, the same polygon of ours as of the whole.
        IGeometryPtr traits = from_wkt("POLYGON EMPTY");
        geometry::GeometryBase& base = geometry::implementation_of(traits.get(), L"traits");
        std::vector<GeosGeometryPtr> parts = utils::union_parts_of_meeting_groups(std::move(same_inputs));

        // Spooled through the scratch file: the same parts in the same order.
        std::size_t taken = 0;
        for (GeosGeometryPtr part = spooled.next_part(); part; part = spooled.next_part(), ++taken) {
            ASSERT_LT(taken, parts.size());
            EXPECT_EQ(GEOSEqualsExact_r(context, part.get(), parts[taken].get(), 0.0), 1) << taken;
        }
        EXPECT_EQ(taken, parts.size());

        const IGeometryPtr by_parts = geometry::polygon_from_geos_parts(std::move(parts), base);
        EXPECT_EQ(to_wkt(by_parts), to_wkt(geometry::geometry_from_geos(grouped.get(), esriGeometryPolygon, base)));
    }
    EXPECT_TRUE(utils::union_parts_of_meeting_groups({}).empty());
    utils::SpooledMeetingGroupsUnion none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.next_part(), nullptr);
    EXPECT_EQ(utils::union_of_meeting_groups({}), nullptr);
}

}  // namespace
}  // namespace velkor::test
