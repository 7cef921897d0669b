// The area of noded lines by the nesting of their faces, against the area
// GEOS itself builds from the same lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/geometry/face_area.h"
#include "platform/geometry/geos_context.h"

namespace {

using geometry::GeosGeometryPtr;

GeosGeometryPtr read(const std::string& wkt)
{
    const GEOSContextHandle_t context = geometry::geos_context();
    GEOSWKTReader* reader = GEOSWKTReader_create_r(context);
    GeosGeometryPtr shape(GEOSWKTReader_read_r(context, reader, wkt.c_str()));
    GEOSWKTReader_destroy_r(context, reader);
    return shape;
}

TEST(FaceArea, KeepsTheFacesGeosKeepsAndDissolvesThem)
{
    const char* cases[] = {
        // Nothing closed, one face.
        "MULTILINESTRING ((0 0,10 0))",
        "MULTILINESTRING ((0 0,0 10,10 10,10 0,0 0))",
        // A hole filled by one face, and that face's own hole filled again.
        "MULTILINESTRING ((0 0,0 10,10 10,10 0,0 0),(2 2,2 8,8 8,8 2,2 2),(4 4,4 6,6 6,6 4,4 4))",
        // A hole split into two faces by a line across it: both are kept.
        "MULTILINESTRING ((0 0,0 10,10 10,10 0,0 0),(2 2,2 8,8 8,8 2,2 2),(2 5,8 5))",
        // Two squares overlapping: three faces side by side.
        "MULTILINESTRING ((0 0,0 10,10 10,10 0,0 0),(5 5,5 15,15 15,15 5,10 5),(10 5,5 5))",
        // A diamond hole touching its square's sides, the same extent.
        "MULTILINESTRING ((0 0,0 10,10 10,10 0,0 0),(5 0,10 5,5 10,0 5,5 0))",
        // Two separate squares, one with a filled hole.
        "MULTILINESTRING ((0 0,0 4,4 4,4 0,0 0),(1 1,1 3,3 3,3 1,1 1),(10 0,10 4,14 4,14 0,10 0))",
    };
    const GEOSContextHandle_t context = geometry::geos_context();
    for (const char* wkt : cases) {
        SCOPED_TRACE(wkt);
        const GeosGeometryPtr lines = read(wkt);
        ASSERT_TRUE(lines);
        const GeosGeometryPtr noded(GEOSNode_r(context, lines.get()));
        ASSERT_TRUE(noded);
        const GeosGeometryPtr expected(GEOSBuildArea_r(context, noded.get()));
        const GeosGeometryPtr area = geometry::area_of_noded_lines(noded.get(), "test");
        ASSERT_TRUE(expected && area);
        double expected_area = 0.0, actual_area = 0.0;
        GEOSArea_r(context, expected.get(), &expected_area);
        GEOSArea_r(context, area.get(), &actual_area);
        EXPECT_DOUBLE_EQ(actual_area, expected_area);
        EXPECT_EQ(GEOSisEmpty_r(context, area.get()), GEOSisEmpty_r(context, expected.get()));
        if (GEOSisEmpty_r(context, expected.get()) == 0) {
            EXPECT_EQ(GEOSEquals_r(context, area.get(), expected.get()), 1);
        }
        EXPECT_EQ(GEOSisValid_r(context, area.get()), 1);
    }
}

}  // namespace
