#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <geos_c.h>

#include "operations/shape/boundary_segments.h"
#include "operations/shape/polygon_boundary.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geos_context.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

bool geos_simple(IGeometry* shape)
{
    return GEOSisSimple_r(geometry::geos_context(), geometry::implementation_of(shape, L"shape").geos()) == 1;
}

TEST(PolygonBoundary, TellsWhetherTheBoundaryWasSimpleAsItCame)
{
    struct Case {
        const char* wkt;
        bool simple;
    };
    const Case cases[] = {
        {"POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0))", true},
        {"POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0), (1 1, 3 1, 3 3, 1 3, 1 1))", true},
        // A hole touching the shell: the rings meet inside a line.
        {"POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0), (0 2, 2 3, 2 1, 0 2))", false},
        // Two parts meeting at a corner.
        {"POLYGON ((0 0, 0 1, 1 1, 1 0, 0 0), (1 1, 1 2, 2 2, 2 1, 1 1))", false},
        // The polygon's repeated point is gone before its boundary is taken.
        {"POLYGON ((0 0, 0 4, 4 4, 4 4, 4 0, 0 0))", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wkt);
        bool simple = !c.simple;
        IGeometryPtr boundary = polygon_boundary(from_wkt(c.wkt).get(), true, &simple);
        EXPECT_EQ(simple, c.simple);
        if (simple) {
            EXPECT_TRUE(geos_simple(boundary.get()));
        }
        // Without simplification of the boundary nothing is claimed.
        polygon_boundary(from_wkt(c.wkt).get(), false, &simple);
        EXPECT_FALSE(simple);
    }
}

TEST(BoundarySegments, EveryPieceOfASimpleBoundaryIsSimple)
{
    // A shell and a hole: every set of segments, runs across the shell's
    // start included, makes a piece that the simplicity test passes.
    bool simple = false;
    IGeometryPtr boundary = polygon_boundary(
        from_wkt("POLYGON ((0 0, 0 4, 2 5, 4 4, 4 0, 0 0), (1 1, 3 1, 3 3, 1 3, 1 1))").get(), true, &simple);
    ASSERT_TRUE(simple);
    const BoundarySegments segments(boundary, true);
    ASSERT_TRUE(segments.comparable());
    EXPECT_TRUE(segments.lines().simple);
    const BoundarySegments::Ids all = segments.all();
    ASSERT_EQ(all.size(), 9u);
    for (std::uint32_t subset = 1; subset < (1u << all.size()); ++subset) {
        BoundarySegments::Ids ids;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (subset & (1u << i))
                ids.push_back(all[i]);
        IGeometryPtr piece = segments.polyline(ids);
        ASSERT_TRUE(geos_simple(piece.get())) << to_wkt(piece.get());
    }
}

}  // namespace
}  // namespace velkor::test
