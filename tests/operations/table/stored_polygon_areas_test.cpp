// Areas calculated in place on a GeoPackage, measured on the stored rings,
// against the same polygons measured as shape objects.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "core/progress_tracker_headless.h"
#include "operations/shape_utils.h"
#include "operations/table/area_calculator.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/geopackage/stored_polygons.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/polygon_area.h"
#include "platform/geometry/units.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

// Holes, parts, rings turned either way, coordinates that round, repeated
// vertices, polygons Simplify has to rebuild, a row without a shape and an
// empty polygon.
const std::vector<std::string> shapes = {
    "POLYGON ((500000.123 4649776.224,500100.456 4649776.789,500100.9 4649876.1,500000.3 4649876.7,500000.123 "
    "4649776.224))",
    "POLYGON ((0.1 0.3,0.2 100.1,100.3 100.9,100.7 0.2,0.1 0.3))",
    "POLYGON ((0 0,10.1 0,10.1 10.3,0 10.3,0 0),(2.2 2.1,2.2 4.7,4.9 4.7,4.9 2.1,2.2 2.1))",
    "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2),(6.5 6.5,8.25 6.5,8.25 8.75,6.5 8.75,6.5 6.5))",
    "MULTIPOLYGON (((0 0,3.3 0,3.3 3.7,0 3.7,0 0)),((10 10,20.5 10,20.5 20.25,10 20.25,10 10),(12 12,14 12,14 14,12 "
    "14,12 12)))",
    "MULTIPOLYGON (((0 0,30 0,30 30,0 30,0 0),(10 10,20 10,20 20,10 20,10 10)),((12 12,18 12,18 18,12 18,12 12)))",
    "POLYGON ((0 0,10 0,10 0,10 10,0 10,0 0))",
    "POLYGON ((0 0,10 10,10 0,0 10,0 0))",
    "MULTIPOLYGON (((0 0,10 0,10 10,0 10,0 0)),((5 5,15 5,15 15,5 15,5 5)))",
    "",
    "POLYGON EMPTY",
};

// Tests call layer to write a GeoPackage and open its table, then compare what the stored rings
// give with shape_area, which goes through the feature's shape. Feature ids start at 1 and follow
// the order of the WKT list, so row id comes from element id - 1.
class StoredPolygonAreas : public ::testing::Test {
protected:
    // A GeoPackage written by GDAL alone, as other programs write them: its
    // class keeps no length and area fields of its own.
    ITablePtr layer(OGRwkbGeometryType type = wkbMultiPolygon, const std::vector<std::string>& wkts = shapes)
    {
        // The name is fixed, so a test that calls layer more than once has to release the table
        // and workspace and delete the file in between.
        const std::filesystem::path path = folder.path() / "parcels.gpkg";
        {
            GDALAllRegister();
            // The dataset lives only in this inner scope. Its destruction closes the file and
            // flushes the rows, which has to happen before the workspace opens the same path
            // below.
            std::unique_ptr<GDALDataset> dataset(
                GetGDALDriverManager()->GetDriverByName("GPKG")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
            OGRLayer* layer = dataset->CreateLayer("parcels", nullptr, type, nullptr);
            CPLPushErrorHandler(CPLQuietErrorHandler);  // polygons beside multi-polygons
            for (const std::string& wkt : wkts) {
                OGRFeature feature(layer->GetLayerDefn());
                // An empty string leaves the feature's geometry unset, so the row is stored
                // without a shape. "POLYGON EMPTY" does pass through here and is stored as a shape
                // with no rings.
                if (!wkt.empty()) {
                    OGRGeometry* shape = nullptr;
                    OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
                    // The feature takes ownership of the geometry, so it must not be freed here.
                    feature.SetGeometryDirectly(shape);
                }
                EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
            }
            CPLPopErrorHandler();
        }
        workspace = gdb::test::factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(path));
        return IFeatureWorkspacePtr(workspace)->OpenTable(L"parcels");
    }

    // What the calculator measures a feature's shape as.
    static double shape_area(ITable* table, long long id)
    {
        IFeaturePtr feature(table->GetRow(id));
        IGeometryPtr shape = feature->ShapeCopy();
        // The shape is simplified before it is measured, so a self-crossing polygon is rebuilt
        // first. This works on a copy and leaves the stored row alone.
        utils::simplify_geometry(shape.get(), true);
        return IAreaPtr(shape)->Area();
    }

    static std::map<long long, VARIANT> values_by_id(ITable* table, const std::wstring& field)
    {
        // Keyed by object id, so the checks do not depend on the order in which the cursor returns
        // rows. Rows with a NULL value are kept, which lets tests compare the map's size with the
        // number of rows.
        std::map<long long, VARIANT> values;
        const long index = table->FindField(field);
        ICursorPtr cursor = table->Search(nullptr, false);
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
            values[row->OID()] = row->Value(index);
        return values;
    }

    // Declared before workspace and so destroyed after it: the reference to the open GeoPackage is
    // dropped before the folder that holds the file goes.
    TempDir folder;
    IWorkspacePtr workspace;
    HeadlessProgressTracker tracker;
};

TEST_F(StoredPolygonAreas, EqualTheShapeObjectsAreasForEveryRow)
{
    ITablePtr polygons = layer();
    AreaCalculator calculator(ConverterInput(polygons), false);
    calculator.set_source_unit(utils::create_unit(esriMeters));
    calculator.set_output_unit(utils::create_unit(esriMeters));
    // The layer is created without these two fields, so the run itself has to add them before it
    // can fill them.
    calculator.area_field_name = L"A";
    calculator.hectares_field_name = L"HA";
    calculator.run(tracker);

    const auto areas = values_by_id(polygons, L"A");
    const auto hectares = values_by_id(polygons, L"HA");
    ASSERT_EQ(areas.size(), shapes.size());
    std::size_t measured = 0;
    for (const auto& [id, value] : areas) {
        SCOPED_TRACE(id);
        // Only the row without a shape is expected to stay NULL. The empty polygon has a non-empty
        // text and must get a number like the others.
        if (shapes[static_cast<std::size_t>(id - 1)].empty()) {
            EXPECT_EQ(value.vt(), VT_NULL);
            EXPECT_EQ(hectares.at(id).vt(), VT_NULL);
            continue;
        }
        const double expected = shape_area(polygons, id);
        ASSERT_EQ(value.vt(), VT_R8);
        // The comparison is exact, with no tolerance: both ways of measuring must agree to the
        // last bit.
        EXPECT_EQ(value.dblVal(), expected);
        // Multiplying by the reciprocal can round differently from dividing by the same number.
        // With an exact comparison, the expected value has to use the same form as the
        // calculator's result.
        EXPECT_EQ(hectares.at(id).dblVal(), expected * (1.0 / units::square_meters_per_hectare));
        ++measured;
    }
    // Of the 11 rows, 10 must have been compared, so the loop cannot pass by skipping rows.
    EXPECT_EQ(measured, shapes.size() - 1);
}

TEST_F(StoredPolygonAreas, OnlySelectedRowsAreWritten)
{
    ITablePtr polygons = layer();
    IQueryFilterPtr filter = gdb::new_query_filter();
    // The choice mixes a polygon with a hole (3), one with several parts (5) and a self-crossing
    // one (8), which Simplify has to rebuild.
    filter->put_WhereClause(L"fid IN (3, 5, 8)");
    ISelectionSetPtr selection = polygons->Select(filter, esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr);
    AreaCalculator calculator(ConverterInput(polygons, selection, L""), true);
    calculator.area_field_name = L"A";
    calculator.run(tracker);

    for (const auto& [id, value] : values_by_id(polygons, L"A")) {
        SCOPED_TRACE(id);
        // Rows outside the selection must hold NULL rather than 0, although the new field exists
        // for them as well.
        if (id == 3 || id == 5 || id == 8)
            EXPECT_EQ(value.dblVal(), shape_area(polygons, id));
        else
            EXPECT_EQ(value.vt(), VT_NULL);
    }
}

TEST_F(StoredPolygonAreas, StoredRingsAreReadAndValidOnesMeasuredWithoutShapes)
{
    ITablePtr polygons = layer();
    std::map<long long, std::optional<double>> measured;
    // The reader hands over the id and rings of one row at a time. The map keeps the optional
    // result as it comes, so a polygon that could not be measured still counts as read.
    ASSERT_TRUE(gdb::read_stored_polygons(
        polygons, nullptr,
        [&](GIntBig id, std::vector<geometry::PathData>& rings) {
            measured[id] = geometry::simplified_polygon_area(rings);
        },
        [] {}));
    // The row without a shape never reaches the callback, while the empty polygon does, which
    // makes 10 of 11.
    ASSERT_EQ(measured.size(), shapes.size() - 1);
    for (const auto& [id, area] : measured) {
        SCOPED_TRACE(id);
        // Row 8 crosses itself and row 9 has two overlapping squares. For these the function
        // returns no value instead of a wrong area, and the caller has to measure the shape
        // object.
        const bool rebuilt = id == 8 || id == 9;
        ASSERT_EQ(area.has_value(), !rebuilt);
        if (area) {
            EXPECT_EQ(*area, shape_area(polygons, id));
        }
    }
}

// Classes with Z or M are read through their shapes: the same areas.
TEST_F(StoredPolygonAreas, ZAndMClassesEqualTheShapeObjectsAreas)
{
    // Each class has one row without a shape, and the ZM class also has an empty polygon. The
    // first Z and M polygons are 10.5 by 10 with a 2 by 2 hole, so their area is 105 - 4 = 101
    // whatever the extra ordinates are.
    const std::vector<std::pair<OGRwkbGeometryType, std::vector<std::string>>> classes = {
        {wkbPolygon25D,
         {"POLYGON Z ((0 0 5,0 10 6,10.5 10 7,10.5 0 8,0 0 5),(2 2 1,4 2 1,4 4 1,2 4 1,2 2 1))",
          "POLYGON Z ((0.1 0.3 1,100.7 0.2 2,100.3 100.9 3,0.2 100.1 4,0.1 0.3 1))",
          "POLYGON Z ((0 0 0,10 10 0,10 0 0,0 10 0,0 0 0))", ""}},
        {wkbPolygonM,
         {"POLYGON M ((0 0 5,0 10 6,10.5 10 7,10.5 0 8,0 0 5),(2 2 1,4 2 1,4 4 1,2 4 1,2 2 1))",
          "POLYGON M ((0.1 0.3 1,100.7 0.2 2,100.3 100.9 3,0.2 100.1 4,0.1 0.3 1))", ""}},
        {wkbMultiPolygonZM,
         {"MULTIPOLYGON ZM (((0 0 1 2,3.3 0 1 2,3.3 3.7 1 2,0 3.7 1 2,0 0 1 2)),"
          "((10 10 1 2,20.5 10 1 2,20.5 20.25 1 2,10 20.25 1 2,10 10 1 2)))",
          "", "POLYGON ZM EMPTY"}},
    };
    for (const auto& [type, rows] : classes) {
        SCOPED_TRACE(OGRGeometryTypeToName(type));
        ITablePtr polygons = layer(type, rows);
        AreaCalculator calculator(ConverterInput(polygons), false);
        calculator.area_field_name = L"A";
        calculator.run(tracker);
        const auto areas = values_by_id(polygons, L"A");
        ASSERT_EQ(areas.size(), rows.size());
        for (const auto& [id, value] : areas) {
            SCOPED_TRACE(id);
            if (rows[static_cast<std::size_t>(id - 1)].empty()) {
                EXPECT_EQ(value.vt(), VT_NULL);
                continue;
            }
            ASSERT_EQ(value.vt(), VT_R8);
            EXPECT_EQ(value.dblVal(), shape_area(polygons, id));
        }
        // Both references to the GeoPackage are dropped before the file is deleted, as the next
        // pass creates a file at the same path.
        workspace = nullptr;
        polygons = nullptr;
        std::filesystem::remove(folder.path() / "parcels.gpkg");
    }
}

// A row the blob reader does not read, after rows it measured: the one
// statement writes nothing, and the calculator's cursor measures them all.
TEST_F(StoredPolygonAreas, ARowStoredInAFormOfItsOwnLeavesEveryRowAsItWas)
{
    // The layer is declared as plain multi-polygon, so a Z or M polygon in it does not match the
    // declared type. Each form gets its own pass and its own file.
    for (const std::string& odd : {std::string("POLYGON Z ((0 0 1,0 7 1,7 7 1,7 0 1,0 0 1))"),
                                   std::string("POLYGON M ((0 0 1,0 7 1,7 7 1,7 0 1,0 0 1))")}) {
        SCOPED_TRACE(odd);
        // The first six shapes can all be measured from their rings, so the odd row, which comes
        // last with id 7, is the only one that can stop the update.
        std::vector<std::string> wkts(shapes.begin(), shapes.begin() + 6);
        wkts.push_back(odd);
        ITablePtr polygons = layer(wkbMultiPolygon, wkts);
        // The update is called directly here, without the calculator that would add the field, so
        // the field has to exist first.
        polygons->AddField(gdb::test::make_field(L"A", esriFieldTypeDouble));
        const long field = polygons->FindField(L"A");
        ASSERT_GE(field, 0);
        // One factor goes with the one field in the list; 1.0 writes the area unscaled.
        const double factor = 1.0;
        std::vector<GIntBig> others;
        EXPECT_FALSE(gdb::update_stored_polygons(
            polygons, {field}, std::span(&factor, 1),
            [](std::vector<geometry::PathData>& rings) { return geometry::simplified_polygon_area(rings); }, others,
            [] {}));
        // The refusal is reported by the return value alone: no ids are handed back for the caller
        // to finish, so it has to treat every row as unwritten.
        EXPECT_TRUE(others.empty());
        for (const auto& [id, value] : values_by_id(polygons, L"A"))
            EXPECT_EQ(value.vt(), VT_NULL) << id;

        // The calculator gets the same table and must fill all seven rows, the odd one included,
        // whose 7 by 7 square has an area of 49.
        AreaCalculator calculator(ConverterInput(polygons), false);
        calculator.area_field_name = L"A";
        calculator.run(tracker);
        for (const auto& [id, value] : values_by_id(polygons, L"A")) {
            SCOPED_TRACE(id);
            ASSERT_EQ(value.vt(), VT_R8);
            EXPECT_EQ(value.dblVal(), shape_area(polygons, id));
        }
        workspace = nullptr;
        polygons = nullptr;
        std::filesystem::remove(folder.path() / "parcels.gpkg");
    }
}

// Stopped part-way (the user cancels), the one statement writes no row.
TEST_F(StoredPolygonAreas, AStoppedUpdateWritesNoRow)
{
    std::vector<std::string> wkts;
    // For i = 3 the text gives a rectangle from x = 30 to 30.5 and y = 0 to 5, so each row could
    // be measured from its rings. The table must be long enough for the update to reach its check
    // callback, or nothing would throw.
    for (int i = 0; i < 1500; ++i) {
        const std::string x = std::to_string(i * 10);
        wkts.push_back("POLYGON ((" + x + " 0," + x + " 5," + x + ".5 5," + x + ".5 0," + x + " 0))");
    }
    ITablePtr polygons = layer(wkbPolygon, wkts);
    polygons->AddField(gdb::test::make_field(L"A", esriFieldTypeDouble));
    const long field = polygons->FindField(L"A");
    ASSERT_GE(field, 0);
    const double factor = 1.0;
    std::vector<GIntBig> others;
    int checks = 0;
    EXPECT_THROW(gdb::update_stored_polygons(
                     polygons, {field}, std::span(&factor, 1),
                     [](std::vector<geometry::PathData>& rings) { return geometry::simplified_polygon_area(rings); },
                     others,
                     [&] {
                         // The exception stands in for a cancel. It has to travel out through the
                         // update and reach the caller with its type unchanged.
                         ++checks;
                         throw std::runtime_error("stopped");
                     }),
                 std::runtime_error);
    // One call means that the update stopped at the first exception and did not go on or start
    // again.
    EXPECT_EQ(checks, 1);
    const auto values = values_by_id(polygons, L"A");
    // All 1500 rows must still be there, so the loop below really looks at each of them and does
    // not pass on an empty map.
    ASSERT_EQ(values.size(), wkts.size());
    for (const auto& [id, value] : values)
        ASSERT_EQ(value.vt(), VT_NULL) << id;
}

}  // namespace
}  // namespace velkor::test
