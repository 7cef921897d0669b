/*
 * Checks how feature classes take in, keep and give back shapes, with the parameterized tests run
 * on file geodatabase, shapefile and GeoPackage workspaces alike. Each test makes its own classes
 * in a temporary folder, writes shapes through an insert cursor, a stored feature or an update
 * cursor, and fetches the features again to see what was really stored. Shapes come mostly from
 * WKT and are compared both as whole shapes and as sets of vertices. Other tests cover the error
 * codes for shapes a class refuses, projection into the class's spatial reference, and coordinates
 * that are not finite. The last one runs on the two geodatabase kinds only, for the length and
 * area fields they maintain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;
using velkor::test::same_shape;

using Vertex3 = std::tuple<double, double, double>;

// The distinct vertices of a shape; Z only when asked for (NaN as -1e9).
std::set<Vertex3> vertices(IGeometry* shape, bool with_z)
{
    auto rounded = [](double v) { return std::isnan(v) ? -1e9 : std::round(v * 1e6) / 1e6; };
    // A set forgets order and repeats, so a ring that starts elsewhere or runs the other way gives
    // the same result, and its closing vertex counts once. What this comparison does tell is
    // whether each vertex kept its own Z.
    std::set<Vertex3> out;
    auto add = [&](IPoint* p) { out.insert({rounded(p->X()), rounded(p->Y()), with_z ? rounded(p->Z()) : 0.0}); };
    if (IPointPtr point = shape)
        add(point);
    else if (IPointCollectionPtr points = shape)
        for (long i = 0; i < points->PointCount(); ++i)
            add(points->Point(i));
    return out;
}

bool z_aware(IGeometry* shape)
{
    return IZAwarePtr(shape)->ZAware();
}

// Gives the HRESULT a call raised, or S_OK if it returned normally, so that a refusal can be
// compared as a plain value. Exceptions of other types pass through and fail the test.
HRESULT code_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const _com_error& e) {
        return e.Error();
    }
    return S_OK;
}

class ShapeKinds : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { workspace_ = create_workspace(GetParam(), dir_.path()); }

    IFeatureClassPtr create(esriGeometryType type, bool has_z, ISpatialReference* sr = nullptr)
    {
        // The counter gives each class a new name (c1, c2 and so on), since one test makes many
        // classes in the same workspace.
        return create_feature_class(workspace_, L"c" + std::to_wstring(++classes_), type, has_z, sr);
    }

    static long long insert(IFeatureClass* target, IGeometry* shape)
    {
        IFeatureCursorPtr cursor = target->Insert(true);
        IFeatureBufferPtr buffer = target->CreateFeatureBuffer();
        buffer->putref_Shape(shape);
        const long long id = cursor->InsertFeature(buffer);
        // Flushed before the id is handed back, because callers fetch the feature by that id
        // straight away.
        cursor->Flush();
        return id;
    }

    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
    int classes_ = 0;
};

struct ShapeCase {
    const char* name;
    esriGeometryType type;
    bool class_has_z;
    const char* wkt;
};

// The WKT is both what is stored and what is expected back. Z values differ from vertex to vertex,
// so a Z that ends up on the wrong vertex shows. The last case gives a shape with Z to a class
// without it.
const ShapeCase shape_cases[] = {
    {"point", esriGeometryPoint, false, "POINT (1 2)"},
    {"point z", esriGeometryPoint, true, "POINT Z (1 2 3)"},
    {"multipoint", esriGeometryMultipoint, false, "MULTIPOINT ((1 2),(3 4),(5 -6))"},
    {"multipoint z", esriGeometryMultipoint, true, "MULTIPOINT Z ((1 2 7),(3 4 8))"},
    {"one-part polyline", esriGeometryPolyline, false, "LINESTRING (0 0,5 5,10 0)"},
    {"polyline parts z", esriGeometryPolyline, true, "MULTILINESTRING Z ((0 0 1,10 0 2,10 10 3),(20 20 4,30 30 5))"},
    {"polygon with hole and parts", esriGeometryPolygon, false,
     "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 8,2 8,2 2)),((20 20,20 30,30 30,30 20,20 20)))"},
    {"polygon with hole z", esriGeometryPolygon, true,
     "POLYGON Z ((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1),(2 2 5,8 2 6,8 8 7,2 8 8,2 2 5))"},
    {"polygon wound the other way z", esriGeometryPolygon, true,
     "POLYGON Z ((0 0 1,10 0 2,10 10 3,0 10 4,0 0 1),(2 2 5,2 8 6,8 8 7,8 2 8,2 2 5))"},
    {"z dropped by a flat class", esriGeometryPolygon, false, "POLYGON Z ((0 0 1,0 10 2,10 10 3,0 0 1))"},
};

TEST_P(ShapeKinds, ShapesRoundTripThroughBuffersAndStore)
{
    for (const ShapeCase& c : shape_cases) {
        SCOPED_TRACE(c.name);
        IFeatureClassPtr target = create(c.type, c.class_has_z);
        // Parsed separately from the shapes that are stored, so a store that altered the object it
        // was given could not alter the expectation with it.
        const IGeometryPtr expected = from_wkt(c.wkt);
        const long long buffered = insert(target, from_wkt(c.wkt));
        IFeaturePtr made = target->CreateFeature();
        made->putref_Shape(from_wkt(c.wkt));
        made->Store();

        // The same checks run on the feature written through the buffer and on the one made by
        // CreateFeature and Store.
        for (long long id : {buffered, made->OID()}) {
            IFeaturePtr feature = target->GetFeature(id);
            IGeometryPtr shape = feature->Shape();
            ASSERT_TRUE(shape);
            EXPECT_EQ(shape->GeometryType(), c.type);
            EXPECT_TRUE(same_shape(shape, c.wkt)) << velkor::test::to_wkt(shape);
            // Z awareness follows the class, not the shape put in: the flat class must return a
            // flat polygon even though its input had Z.
            EXPECT_EQ(z_aware(shape), c.class_has_z);
            EXPECT_EQ(vertices(shape, c.class_has_z), vertices(expected, c.class_has_z));
            // Shape is the row's own object; ShapeCopy an equal, separate one.
            EXPECT_TRUE(IUnknownPtr(feature->Value(target->FindField(target->ShapeFieldName())).punkVal()) ==
                        IUnknownPtr(shape));
            IGeometryPtr copy = feature->ShapeCopy();
            EXPECT_FALSE(IUnknownPtr(copy) == IUnknownPtr(shape));
            EXPECT_TRUE(same_shape(copy, c.wkt));
        }
    }
}

TEST_P(ShapeKinds, StoreWritesTheShapeObjectNotItsCopies)
{
    IFeatureClassPtr points = create(esriGeometryPoint, false);
    const long long id = insert(points, from_wkt("POINT (1 2)"));
    // Fetches the feature anew each time, so it sees what was stored and not the state of the row
    // object the test is holding.
    auto stored_at = [&](double x, double y) {
        const std::string wkt = "POINT (" + std::to_string(x) + " " + std::to_string(y) + ")";
        return same_shape(points->GetFeature(id)->Shape(), wkt);
    };

    IFeaturePtr feature = points->GetFeature(id);
    // Moving the copy to (50, 50) must not reach the row, so storing it writes (1, 2) again.
    IPointPtr(feature->ShapeCopy())->PutCoords(50, 50);
    feature->Store();
    EXPECT_TRUE(stored_at(1, 2));

    // Here the row's own shape is moved in place. Store must pick the change up without another
    // putref_Shape.
    IPointPtr(feature->Shape())->PutCoords(7, 8);
    feature->Store();
    EXPECT_TRUE(stored_at(7, 8));

    IFeatureCursorPtr update = points->Update(nullptr, false);
    IFeaturePtr row = update->NextFeature();
    // Only X is changed. Y is still the 8 stored above, so (9, 8) shows that the update cursor
    // read the earlier edit and wrote this one.
    IPointPtr(row->Shape())->put_X(9);
    update->UpdateFeature(row);
    // Lets go of the update cursor before the feature is read again.
    update = nullptr;
    EXPECT_TRUE(stored_at(9, 8));
    IEnvelopePtr extent = row->Extent();
    EXPECT_DOUBLE_EQ(extent->XMin(), 9);
    EXPECT_DOUBLE_EQ(extent->YMax(), 8);
}

struct Refusal {
    const char* name;
    esriGeometryType type;
    bool class_has_z;
    // A function and not a finished geometry: the test changes the shape while repairing it, so
    // each run needs a fresh one. It also puts off creating geometries until a test runs, as the
    // table itself is built during static initialization.
    std::function<IGeometryPtr()> shape;
    HRESULT code;
};

// Marks a shape as Z aware without giving its vertices any Z. This is what separates the two Z
// codes below: a shape that is not aware at all gets the first, one that is aware but lacks values
// gets the second.
IGeometryPtr z_aware_copy(const char* wkt)
{
    IGeometryPtr shape = from_wkt(wkt);
    IZAwarePtr(shape)->put_ZAware(true);
    return shape;
}

IGeometryPtr envelope()
{
    IEnvelopePtr box = create_geometry(esriGeometryEnvelope);
    box->PutCoords(0, 0, 1, 1);
    return box;
}

const char* const square = "POLYGON ((0 0,0 1,1 1,1 0,0 0))";

const Refusal refusals[] = {
    {"point into polygons", esriGeometryPolygon, false, [] { return from_wkt("POINT (1 2)"); }, FDO_E_SHAPE_REFUSED},
    {"polygon into points", esriGeometryPoint, false, [] { return from_wkt(square); }, FDO_E_SHAPE_REFUSED},
    {"envelope into polygons", esriGeometryPolygon, false, envelope, FDO_E_SHAPE_REFUSED},
    {"polyline into multipoints", esriGeometryMultipoint, false, [] { return from_wkt("LINESTRING (0 0,1 1)"); },
     FDO_E_SHAPE_REFUSED},
    {"flat polygon into z", esriGeometryPolygon, true, [] { return from_wkt(square); }, FDO_E_Z_VALUES_MISSING},
    {"polygon lacking zs", esriGeometryPolygon, true, [] { return z_aware_copy(square); }, FDO_E_Z_VALUES_MISSING_2},
    {"point lacking z", esriGeometryPoint, true, [] { return z_aware_copy("POINT (1 2)"); }, FDO_E_Z_VALUES_MISSING_2},
};

// The buffer keeps its shape after a refusal, and the repairs callers make
// (an empty shape of the class's type; Z made aware, interpolated, or -1)
// are then stored.
TEST_P(ShapeKinds, RefusedShapesRaiseTheCodesCallersRepairBy)
{
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        IFeatureClassPtr target = create(r.type, r.class_has_z);
        IFeatureBufferPtr buffer = target->CreateFeatureBuffer();
        IGeometryPtr shape = r.shape();
        EXPECT_EQ(code_of([&] { buffer->putref_Shape(shape); }), r.code);
        const long shape_field = target->FindField(target->ShapeFieldName());
        // Setting the shape as a plain field value must be refused with the same code as
        // putref_Shape.
        EXPECT_EQ(code_of([&] { buffer->put_Value(shape_field, VARIANT(IUnknownPtr(shape))); }), r.code);
        // The buffer had no shape before the two attempts, so it must have none after them.
        EXPECT_FALSE(buffer->Shape());

        if (r.code == FDO_E_SHAPE_REFUSED) {
            shape = create_geometry(r.type);
        } else {
            // Makes the flat polygon aware; the other two shapes already are. No vertex has a Z to
            // interpolate from, so the shape is still not Z simple afterwards and falls through to
            // the constant -1. A point offers no IZ and has its Z set directly.
            IZAwarePtr(shape)->put_ZAware(true);
            if (IZPtr z = shape)
                z->CalculateNonSimpleZs();
            if (!IZAwarePtr(shape)->ZSimple()) {
                if (IZPtr z = shape)
                    z->SetConstantZ(-1.0);
                else
                    IPointPtr(shape)->put_Z(-1.0);
            }
        }
        buffer->putref_Shape(shape);
        IFeatureCursorPtr cursor = target->Insert(true);
        const long long id = cursor->InsertFeature(buffer);
        cursor = nullptr;
        IGeometryPtr stored = target->GetFeature(id)->Shape();
        if (r.code == FDO_E_SHAPE_REFUSED) {
            // An empty shape may come back as no shape or as an empty one; both are accepted.
            EXPECT_TRUE(!stored || stored->IsEmpty());
        } else {
            ASSERT_TRUE(stored);
            // A Z still missing would come out of the helper as -1e9 and fail here too.
            for (const auto& [x, y, z] : vertices(stored, true))
                EXPECT_EQ(z, -1.0);
        }
    }
}

TEST_P(ShapeKinds, ShapesInAnotherSpatialReferenceAreProjectedOnStore)
{
    ISpatialReferenceFactoryPtr references = create_spatial_reference_environment();
    ISpatialReferencePtr mercator = references->CreateProjectedCoordinateSystem(3857);
    ISpatialReferencePtr wgs84 = references->CreateGeographicCoordinateSystem(4326);
    IFeatureClassPtr points = create(esriGeometryPoint, false, mercator);

    IGeometryPtr geographic = from_wkt("POINT (10 0)");
    geographic->put_SpatialReference(wgs84);
    const long long projected = insert(points, geographic);
    // A shape with no spatial reference is taken to be in the class's own, so (5, 5) is stored
    // unchanged.
    const long long unreferenced = insert(points, from_wkt("POINT (5 5)"));

    IPointPtr stored = points->GetFeature(projected)->Shape();
    // Web Mercator X is the radius times the longitude in radians: 6378137 * 10 * pi / 180 =
    // 1113194.9079.
    EXPECT_NEAR(stored->X(), 1113194.9079327357, 1e-3);
    EXPECT_NEAR(stored->Y(), 0, 1e-3);
    EXPECT_TRUE(stored->SpatialReference()->IsEqual(mercator));
    // The caller's object stays as it was.
    EXPECT_EQ(IPointPtr(geographic)->X(), 10);
    EXPECT_TRUE(same_shape(points->GetFeature(unreferenced)->Shape(), "POINT (5 5)"));

    // A filter shape in the other reference is projected too.
    ISpatialFilterPtr near_ten = new_spatial_filter();
    // In metres this box spans about 1102063 to 1124327 in X, which takes in the projected point
    // and leaves out (5, 5). Left in degrees, it would match neither point.
    IGeometryPtr box = from_wkt("POLYGON ((9.9 -0.1,10.1 -0.1,10.1 0.1,9.9 0.1,9.9 -0.1))");
    box->put_SpatialReference(wgs84);
    near_ten->putref_Geometry(box);
    IFeatureCursorPtr found = points->Search(near_ten, false);
    IFeaturePtr first = found->NextFeature();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->OID(), projected);
    EXPECT_FALSE(found->NextFeature());
}

// Shapes whose vertices are given one by one, so that any of them can be
// one no format may store.
IGeometryPtr made_of(esriGeometryType type, const std::vector<std::vector<std::pair<double, double>>>& parts)
{
    IGeometryPtr shape = create_geometry(type);
    for (const auto& coordinates : parts) {
        // Polygons are built from rings, other types from paths. Nothing here closes a ring, so
        // callers repeat the first vertex at the end.
        IGeometryPtr part = create_geometry(type == esriGeometryPolygon ? esriGeometryRing : esriGeometryPath);
        for (const auto& [x, y] : coordinates) {
            IPointPtr point = create_geometry(esriGeometryPoint);
            point->PutCoords(x, y);
            IPointCollectionPtr(part)->AddPoint(point);
        }
        IGeometryCollectionPtr(shape)->AddGeometry(part);
    }
    return shape;
}

TEST_P(ShapeKinds, ShapesWithCoordinatesThatAreNotFiniteAreNotStored)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct NonFinite {
        const char* name;
        esriGeometryType type;
        std::function<IGeometryPtr()> shape;
    };
    // The bad coordinate never sits in a shape's first vertex, and in two cases it is in the
    // second part, so a check that looked only at the start of a shape would miss it. Both
    // infinities and NaN occur.
    const NonFinite cases[] = {
        {"line's middle vertex", esriGeometryPolyline,
         [&] {
             return made_of(esriGeometryPolyline, {{{0, 0}, {1, inf}, {2, 0}}});
         }},
        {"second line's last vertex", esriGeometryPolyline,
         [&] {
             return made_of(esriGeometryPolyline, {{{0, 0}, {1, 1}}, {{5, 5}, {-inf, 6}}});
         }},
        {"second ring", esriGeometryPolygon,
         [&] {
             return made_of(esriGeometryPolygon,
                            {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, {{5, 5}, {5, 6}, {6, nan}, {6, 5}, {5, 5}}});
         }},
    };
    for (const NonFinite& c : cases) {
        SCOPED_TRACE(c.name);
        IFeatureClassPtr target = create(c.type, false);
        IFeatureCursorPtr cursor = target->Insert(true);
        IFeatureBufferPtr buffer = target->CreateFeatureBuffer();
        std::wstring message;
        // The refusal may come from setting the shape, inserting or flushing, so all three are
        // inside the try. If none of them raises, the message stays empty and the search for its
        // text fails.
        try {
            buffer->putref_Shape(c.shape());
            cursor->InsertFeature(buffer);
            cursor->Flush();
        } catch (const _com_error& e) {
            message = e.Description();
        }
        EXPECT_NE(message.find(L"not a finite number"), std::wstring::npos)
            << std::string(message.begin(), message.end());
        cursor = nullptr;
        // Raising is not enough: after the cursor is released, the class must still be empty.
        EXPECT_EQ(target->FeatureCount(nullptr), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(All, ShapeKinds, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

TEST(Shape, GeodatabasesKeepLengthAndAreaOfTheStoredShape)
{
    struct Case {
        esriGeometryType type;
        const char* wkt;
        double length;
        double area;
    };
    // Holes add to the length but take away from the area. The two outer squares measure 40 each
    // and the hole 16, giving 96; the areas are 100 - 16 + 100 = 184. The lines measure 5 and 10.
    const Case cases[] = {
        {esriGeometryPolygon,
         "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(3 3,7 3,7 7,3 7,3 3)),((20 20,20 30,30 30,30 20,20 20)))", 96, 184},
        {esriGeometryPolyline, "MULTILINESTRING ((0 0,3 4),(10 10,10 20))", 15, 0},
    };
    for (Kind kind : {Kind::FileGdb, Kind::GeoPackage}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        IFeatureWorkspacePtr workspace = create_workspace(kind, dir.path());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.wkt);
            const wchar_t* name = c.type == esriGeometryPolygon ? L"areas" : L"lines";
            IFeatureClassPtr target = create_feature_class(workspace, name, c.type);
            const long length = target->FindField(L"Shape_Length");
            const long area = target->FindField(L"Shape_Area");
            ASSERT_GE(length, 0);
            // Only polygon classes have an area field; for lines FindField gives a negative index,
            // and the area checks below are skipped.
            ASSERT_EQ(area >= 0, c.type == esriGeometryPolygon);

            IFeaturePtr feature = target->CreateFeature();
            feature->putref_Shape(from_wkt(c.wkt));
            feature->Store();
            IFeaturePtr read = target->GetFeature(feature->OID());
            EXPECT_DOUBLE_EQ(read->Value(length).dblVal(), c.length);
            if (area >= 0) {
                EXPECT_DOUBLE_EQ(read->Value(area).dblVal(), c.area);
            }

            // Replacing the shape must refresh both fields: a square of side 2 has length 8 and
            // area 4, and the new line has length 2.
            read->putref_Shape(
                from_wkt(c.type == esriGeometryPolygon ? "POLYGON ((0 0,0 2,2 2,2 0,0 0))" : "LINESTRING (0 0,0 2)"));
            read->Store();
            read = target->GetFeature(feature->OID());
            EXPECT_DOUBLE_EQ(read->Value(length).dblVal(), c.type == esriGeometryPolygon ? 8 : 2);
            if (area >= 0) {
                EXPECT_DOUBLE_EQ(read->Value(area).dblVal(), 4);
            }
            // The value belongs to the stored shape, so writing the field directly is refused.
            EXPECT_THROW(read->put_Value(length, VARIANT(1.0)), _com_error);
        }
    }
}

}  // namespace
}  // namespace gdb::test
