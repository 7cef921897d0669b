/*
 * Checks the shape helpers on small shapes written as WKT: z repair, class ids, empty shapes,
 * simplifying and vertex iteration. Z repair and forced simplifying change the object they are
 * given, so those tests look at the shape that went in.
 */
#include <gtest/gtest.h>

#include "operations/shape_utils.h"
#include "operations/vertex_iterator.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "tests/operations/converter_fixture.h"

namespace velkor::test {
namespace {

TEST(ShapeUtils, ZRepairInterpolatesWhatItCanAndFillsTheRestWithMinusOne)
{
    struct Case {
        std::string wkt;
        std::string repaired;
    };
    // The shapes without heights get -1 at each vertex. The third line already has all its
    // heights: its middle 0 is a real value and must stay, not become the 15 halfway between 10
    // and 20.
    const Case cases[] = {
        {"POINT (1 2)", "POINT Z (1 2 -1)"},
        {"LINESTRING (0 0,1 1)", "LINESTRING Z (0 0 -1,1 1 -1)"},
        {"LINESTRING Z (0 0 10,5 0 0,10 0 20)", "LINESTRING Z (0 0 10,5 0 0,10 0 20)"},
        {"MULTIPOINT (1 1,2 2)", "MULTIPOINT Z ((1 1 -1),(2 2 -1))"},
    };
    for (const Case& c : cases) {
        IGeometryPtr shape = from_wkt(c.wkt);
        IZAwarePtr(shape)->put_ZAware(true);
        utils::repair_z_values(shape);
        EXPECT_EQ(to_wkt(shape), c.repaired) << c.wkt;
    }
}

TEST(ShapeUtils, GeometryClassesAndEmptyShapes)
{
    EXPECT_EQ(utils::geometry_clsid(esriGeometryPoint), CLSID_Point);
    EXPECT_EQ(utils::geometry_clsid(esriGeometryMultipoint), CLSID_Multipoint);
    EXPECT_EQ(utils::geometry_clsid(esriGeometryPolyline), CLSID_Polyline);
    EXPECT_EQ(utils::geometry_clsid(esriGeometryPolygon), CLSID_Polygon);
    EXPECT_EQ(utils::geometry_clsid(esriGeometryEnvelope), GUID_NULL);
    EXPECT_EQ(utils::simplify_geometry(static_cast<IGeometry*>(nullptr), true), nullptr);

    GeoPackagePair files;
    ITablePtr lines = create_table(files.output, L"lines", esriGeometryPolyline, {});
    IFeatureBufferPtr buffer = lines->CreateRowBuffer();
    // The buffer holds a real line first, so the checks below show that it was replaced by an
    // empty polyline, not by a null shape.
    buffer->putref_Shape(from_wkt("LINESTRING (0 0,1 1)"));
    utils::put_empty_shape(buffer);
    ASSERT_TRUE(buffer->Shape());
    EXPECT_EQ(buffer->Shape()->GeometryType(), esriGeometryPolyline);
    EXPECT_TRUE(buffer->Shape()->IsEmpty());
}

TEST(ShapeUtils, ForcedSimplifyRepairsInPlace)
{
    // The ring crosses itself at (5, 5). As drawn, its two halves have opposite directions and
    // their signed areas cancel to 0; repaired, they are two triangles of 25 each, hence 50.
    IGeometryPtr bow = from_wkt("POLYGON ((0 0,10 10,10 0,0 10,0 0))");
    IGeometryPtr same = utils::simplify_geometry(bow, true);
    EXPECT_TRUE(same == bow);
    EXPECT_DOUBLE_EQ(IAreaPtr(bow)->Area(), 50.0);
}

TEST(ShapeUtils, VertexIteratorWalksEveryPartInOrder)
{
    IPointCollectionPtr points = from_wkt("MULTILINESTRING ((0 0,1 1),(5 5,6 6,7 7))");
    std::vector<double> xs;
    // A default-constructed iterator marks the end. Parts follow each other without a gap, so 1 is
    // followed directly by 5.
    for (auto it = utils::vertex_iterator(points->EnumVertices()); it != utils::vertex_iterator(); ++it)
        xs.push_back((*it)->X());
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 5, 6, 7}));
    IPointCollectionPtr none = from_wkt("LINESTRING EMPTY");
    EXPECT_TRUE(utils::vertex_iterator(none->EnumVertices()) == utils::vertex_iterator());
}

}  // namespace
}  // namespace velkor::test
