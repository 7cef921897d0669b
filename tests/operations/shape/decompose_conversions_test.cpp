/*
 * Runs two converters over small tables built from WKT, one splitting multipart shapes into single
 * parts and one turning shapes into points, and compares the written rows with expected shapes,
 * source ids and names. The fixture supplies numbered input and output tables, and its run helper
 * sets the output, the source id field and the field map before it starts the converter. Counters
 * and flags are then read from the converter, and warnings from the tracker. Tests that need a
 * spatial reference or another kind of workspace build their own tables and start the converter
 * directly.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "operations/shape/features2points_converter.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/operations/shape/shape_test_support.h"

namespace velkor::test {
namespace {

// Googletest builds a new fixture for every test, so table numbers and collected warnings start
// afresh there. Cases looped inside one test share the workspaces, the tracker and the counter.
class Decompose : public ::testing::Test {
protected:
    // Names rows f1, f2 and so on by their position. In a new table that position is also the
    // expected object id, which lets a test derive the name from the source id.
    ITablePtr input(esriGeometryType type, const std::vector<std::string>& shapes)
    {
        // Inputs and outputs draw on one counter, so cases looped in the same test don't ask for a
        // table name twice.
        ITablePtr table =
            create_table(files_.input, L"in" + std::to_wstring(++count_), type, {{L"NAME", esriFieldTypeString, 10}});
        std::vector<RowSpec> rows;
        // The size is read before the new row is pushed: 0 rows give f1, 1 row gives f2.
        for (const std::string& wkt : shapes)
            rows.push_back({wkt, {VARIANT(L"f" + std::to_wstring(rows.size() + 1))}});
        add_rows(table, rows);
        return table;
    }
    ITablePtr output(esriGeometryType type)
    {
        return create_table(files_.output, L"out" + std::to_wstring(++count_), type,
                            {{L"NAME", esriFieldTypeString, 10}, {L"SRC", esriFieldTypeInteger}});
    }
    // A template because the two converter types are set up in the same way. Settings special to
    // one type, such as the point category, must be made before this call, as it also starts the
    // run.
    template <class Converter>
    void run(Converter& converter, const ITablePtr& out)
    {
        converter.set_output(out);
        converter.source_id_field_name = L"SRC";
        // One entry per output field, holding the index of the input field it copies, or -1 for
        // none. Output field 2 (NAME) takes input field 2; SRC stays at -1 because the source id
        // setting fills it.
        converter.field_map = {-1, -1, 2, -1};
        converter.run(tracker_);
    }

    GeoPackagePair files_;
    HeadlessProgressTracker tracker_;
    int count_ = 0;
};

TEST_F(Decompose, MultipartShapesBecomeOneFeaturePerPart)
{
    struct Case {
        const char* name;
        esriGeometryType input_type;
        std::vector<std::string> shapes;
        esriGeometryType output_type;
        std::vector<std::string> parts;
        // Source object ids, matched by index with the expected parts, so both lists must have the
        // same length.
        std::vector<VARIANT> sources;
        // True as soon as one row of the input has more than one part; the multipoint case has a
        // row of two points and a row of one.
        bool multipart_found;
    };
    // The crossing ring runs (0 0), (10 10), (10 0), (0 10) and meets itself at (5 5). Made
    // simple, it gives two triangles, so with the separate square one row becomes three parts, all
    // with source 1. In the last case the row without a shape still uses up id 1, so the line
    // after it reports source 2.
    const Case cases[] = {
        {"single-part lines",
         esriGeometryPolyline,
         {"LINESTRING (0 0,1 1)", "LINESTRING (5 5,6 6)"},
         esriGeometryPolyline,
         {"LINESTRING (0 0,1 1)", "LINESTRING (5 5,6 6)"},
         {VARIANT(1), VARIANT(2)},
         false},
        {"three paths",
         esriGeometryPolyline,
         {"MULTILINESTRING ((0 0,1 1),(5 5,6 6),(9 9,9 8))"},
         esriGeometryPolyline,
         {"LINESTRING (0 0,1 1)", "LINESTRING (5 5,6 6)", "LINESTRING (9 9,9 8)"},
         {VARIANT(1), VARIANT(1), VARIANT(1)},
         true},
        {"polygons keep their holes",
         esriGeometryPolygon,
         {"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),((20 0,20 5,25 5,25 0,20 0)))"},
         esriGeometryPolygon,
         {"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))", "POLYGON ((20 0,20 5,25 5,25 0,20 0))"},
         {VARIANT(1), VARIANT(1)},
         true},
        {"a crossing ring is taken apart once made simple",
         esriGeometryPolygon,
         {"MULTIPOLYGON (((0 0,10 10,10 0,0 10,0 0)),((20 0,20 5,25 5,25 0,20 0)))"},
         esriGeometryPolygon,
         {"POLYGON ((10 10,10 0,5 5,10 10))", "POLYGON ((0 10,5 5,0 0,0 10))", "POLYGON ((20 0,20 5,25 5,25 0,20 0))"},
         {VARIANT(1), VARIANT(1), VARIANT(1)},
         true},
        {"multipoints",
         esriGeometryMultipoint,
         {"MULTIPOINT (1 2,3 4)", "MULTIPOINT (5 6)"},
         esriGeometryPoint,
         {"POINT (1 2)", "POINT (3 4)", "POINT (5 6)"},
         {VARIANT(1), VARIANT(1), VARIANT(2)},
         true},
        {"points are no collections", esriGeometryPoint, {"POINT (1 2)"}, esriGeometryPoint, {}, {}, false},
        {"no shape",
         esriGeometryPolyline,
         {"", "LINESTRING (0 0,1 1)"},
         esriGeometryPolyline,
         {"LINESTRING (0 0,1 1)"},
         {VARIANT(2)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new converter for each case, so that the multipart flag of one case cannot carry over
        // into the next.
        Multipart2SinglepartConverter converter(input(c.input_type, c.shapes), false, nullptr);
        ITablePtr out = output(c.output_type);
        run(converter, out);
        EXPECT_TRUE(shapes_are(out, c.parts));
        EXPECT_EQ(column_values(out, L"SRC"), c.sources);
        // Every part carries the attributes of its row.
        std::vector<VARIANT> names;
        // Source 2 must bring the name f2, so this fails if a part gets the attributes of a
        // neighbouring row.
        for (const VARIANT& source : c.sources)
            names.push_back(VARIANT(L"f" + std::to_wstring(source.lVal())));
        EXPECT_EQ(column_values(out, L"NAME"), names);
        EXPECT_EQ(converter.multipart_found, c.multipart_found);
    }
}

TEST_F(Decompose, AFeatureWithoutShapeIsCountedAndNamedInAWarning)
{
    Multipart2SinglepartConverter converter(input(esriGeometryPolyline, {"", "", "LINESTRING (0 0,1 1)"}), false,
                                            nullptr);
    run(converter, output(esriGeometryPolyline));
    EXPECT_EQ(converter.null_shapes.count(), 2);
    // Comparing the whole list also proves that the two rows share one summary warning and that
    // nothing else was reported.
    EXPECT_EQ(warnings(tracker_), std::vector<std::wstring>{L"2 feature(s) without a shape were skipped"});
}

// Parts of simple polygons are written from their rings without a shape
// object where the output takes them so, and as shape objects otherwise (Z).
// A part thinner than the data's resolution, which the file geodatabase's
// grid would flatten, is no part in any output: it is left out and counted.
TEST_F(Decompose, PolygonPartsAreTheSameInEveryKindOfOutput)
{
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633);
    // The table has no attribute fields, so no field map or source id is needed and the run helper
    // is not used.
    ITablePtr in = create_table_in(files_.input, L"parts", esriGeometryPolygon, utm, {});
    // A polygon with a hole, and one of separate rings (read without a
    // shape object), each with a part the file geodatabase's grid flattens.
    add_shapes(in,
               {from_wkt("MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),"
                         "((20 20,20 20.00001,20.00001 20,20 20)),((30 0,30 5,35 5,35 0,30 0)))"),
                from_wkt("MULTIPOLYGON (((50 0,50 5,55 5,55 0,50 0)),((40 20,40 20.00001,40.00001 20,40 20)),"
                         "((60 0,65 0,65 5,60 5,60 0)))")},
               {});
    const std::string holed = "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))";
    const std::string last = "POLYGON ((30 0,30 5,35 5,35 0,30 0))";
    const std::string first_apart = "POLYGON ((50 0,50 5,55 5,55 0,50 0))";
    // The input lists this ring counter-clockwise, from (60 0) to (65 0); the expected text has it
    // clockwise like the other outer rings.
    const std::string last_apart = "POLYGON ((60 0,60 5,65 5,65 0,60 0))";
    const std::vector<std::string> parts{holed, last, first_apart, last_apart};
    const struct {
        Kind kind;
        bool has_z;
    } cases[] = {{Kind::Shapefile, false}, {Kind::GeoPackage, false}, {Kind::GeoPackage, true}, {Kind::FileGdb, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(gdb::test::kind_name(c.kind)) + (c.has_z ? " with Z" : ""));
        // Declared before the workspace, table and converter, so it is destroyed after them and
        // the folder outlives what uses it.
        TempDir folder;
        IWorkspacePtr workspace = gdb::test::create_workspace(c.kind, folder.path());
        ITablePtr out = create_table_in(workspace, L"out", esriGeometryPolygon, utm, {});
        // The Z table needs a name of its own, because "out" has just been created in the same
        // workspace.
        if (c.has_z)
            out = create_table(workspace, L"outz", esriGeometryPolygon, {}, true);
        Multipart2SinglepartConverter converter(in, false, nullptr);
        converter.set_output(out);
        converter.run(tracker_);
        EXPECT_TRUE(shapes_are(out, parts));
        // Shows that the thin parts were dropped before writing, not written and then flattened to
        // empty rows.
        EXPECT_EQ(converter.shapes_stored_empty(), 0);
        // Two rows of three polygons make six parts: four are written and two are counted here.
        EXPECT_EQ(converter.arealess_pieces, 2);
    }
}

// Self-intersecting outlines leave spikes when made simple: pieces thinner
// than the resolution, which are no parts. Thin but real pieces stay.
TEST_F(Decompose, PiecesOfNoAreaAreLeftOutAndCounted)
{
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633);
    ITablePtr in = create_table_in(files_.input, L"spiky", esriGeometryPolygon, utm, {});
    // The spike is a triangle 10 long and 0.0001 wide at its end, the strip a rectangle 10 long
    // and 0.001 wide. Only the spike falls below the resolution, so three polygons are expected
    // from the two rows.
    add_shapes(in,
               {// A square with a spike at one corner, a tenth of a millimetre wide at its end.
                from_wkt("POLYGON ((0 0,0 10,10 10,10.0001 20,10 20,10 10,10 0,0 0))"),
                // A strip one millimetre wide is thin, but has an area.
                from_wkt("MULTIPOLYGON (((20 0,20 10,20.001 10,20.001 0,20 0)),((30 0,30 5,35 5,35 0,30 0)))")},
               {});
    ITablePtr out = create_table_in(files_.output, L"spiky_out", esriGeometryPolygon, utm, {});
    Multipart2SinglepartConverter converter(in, false, nullptr);
    converter.set_output(out);
    converter.run(tracker_);
    EXPECT_TRUE(shapes_are(out,
                           {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "POLYGON ((20 0,20 10,20.001 10,20.001 0,20 0))",
                            "POLYGON ((30 0,30 5,35 5,35 0,30 0))"}));
    EXPECT_EQ(converter.arealess_pieces, 1);
    EXPECT_EQ(warnings(tracker_),
              std::vector<std::wstring>{L"1 piece(s) of no area (thinner than the data's resolution) were left out"});
}

// Multipoints split into points, so a multipoint output has nothing to receive them. The refusal
// has to come before writing, which the row count of 0 confirms.
TEST_F(Decompose, AnOutputWithoutSplitterIsRefusedBeforeAnyRow)
{
    Multipart2SinglepartConverter converter(input(esriGeometryMultipoint, {"MULTIPOINT (1 2,3 4)"}), false, nullptr);
    ITablePtr out = output(esriGeometryMultipoint);
    try {
        run(converter, out);
        // FAIL returns from the test, so the row count below is checked only after an exception.
        FAIL() << "no exception";
    } catch (const velkor::exception& error) {
        EXPECT_EQ(error.message(), L"Unsupported feature type");
    }
    EXPECT_EQ(out->RowCount(nullptr), 0);
}

TEST_F(Decompose, FeaturesToPointsByCategory)
{
    struct Case {
        const char* name;
        // Codes used here: 0 all vertices, 1 first, 2 last, 3 both ends, 4 a number of equidistant
        // points, 5 one point per interval. The number matters to code 4 and the interval to code
        // 5; other cases leave them at zero.
        std::int32_t code;
        std::int32_t number;
        double interval;
        std::string shape;
        std::vector<std::string> points;
    };
    const std::string line = "LINESTRING (0 0,4 0,10 0)";
    // The line is 10 long. Three equidistant points lie 10 / (3 - 1) = 5 apart. An interval of 4
    // gives 0, 4 and 8 and stops, since 12 is past the end and the end point is not added; 2.5
    // lands on 10 exactly, so the end is included. Points and multipoints yield no rows.
    const Case cases[] = {
        {"all vertices", 0, 0, 0.0, line, {"POINT (0 0)", "POINT (4 0)", "POINT (10 0)"}},
        {"all vertices of a ring",
         0,
         0,
         0.0,
         "POLYGON ((0 0,0 1,1 1,0 0))",
         {"POINT (0 0)", "POINT (0 1)", "POINT (1 1)", "POINT (0 0)"}},
        {"vertices of a point", 0, 0, 0.0, "POINT (1 1)", {}},
        {"first", 1, 0, 0.0, line, {"POINT (0 0)"}},
        {"last", 2, 0, 0.0, line, {"POINT (10 0)"}},
        {"both ends of a ring coincide", 3, 0, 0.0, "POLYGON ((0 0,0 1,1 1,0 0))", {"POINT (0 0)", "POINT (0 0)"}},
        {"three equidistant", 4, 3, 0.0, line, {"POINT (0 0)", "POINT (5 0)", "POINT (10 0)"}},
        {"one equidistant is the first", 4, 1, 0.0, line, {"POINT (0 0)"}},
        {"every 4", 5, 0, 4.0, line, {"POINT (0 0)", "POINT (4 0)", "POINT (8 0)"}},
        {"every 2.5 reaches the end",
         5,
         0,
         2.5,
         line,
         {"POINT (0 0)", "POINT (2.5 0)", "POINT (5 0)", "POINT (7.5 0)", "POINT (10 0)"}},
        {"every 20", 5, 0, 20.0, line, {"POINT (0 0)"}},
        {"a multipoint is no curve", 1, 0, 0.0, "MULTIPOINT (1 1,2 2)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Derives the table type from the WKT prefix; any text without a listed prefix is taken as
        // a polyline.
        const esriGeometryType type = c.shape.starts_with("POLYGON") ? esriGeometryPolygon
            : c.shape.starts_with("POINT")                           ? esriGeometryPoint
            : c.shape.starts_with("MULTIPOINT")                      ? esriGeometryMultipoint
                                                                     : esriGeometryPolyline;
        Features2PointsConverter converter(input(type, {c.shape}), false, nullptr);
        converter.point_category_code = c.code;
        converter.point_number = c.number;
        converter.point_interval = c.interval;
        ITablePtr out = output(esriGeometryPoint);
        run(converter, out);
        EXPECT_TRUE(shapes_are(out, c.points));
        EXPECT_EQ(column_values(out, L"NAME"), std::vector<VARIANT>(c.points.size(), VARIANT(L"f1")));
        // Fewer than two points have no spacing, as 10 / (1 - 1) is undefined. The converter then
        // switches its own category to 1, the first point, and the changed code can be read after
        // the run.
        if (c.code == 4 && c.number < 2) {
            EXPECT_EQ(converter.point_category_code, 1);
        }
    }
}

// A step of zero would never get past the start and a negative one would lead away from the end,
// so both must be refused before a row is written.
TEST_F(Decompose, FeaturesToPointsRefusesAnIntervalThatIsNotAboveZero)
{
    for (double interval : {0.0, -3.0}) {
        SCOPED_TRACE(interval);
        Features2PointsConverter converter(input(esriGeometryPolyline, {"LINESTRING (0 0,10 0)"}), false, nullptr);
        converter.point_category_code = 5;
        converter.point_interval = interval;
        ITablePtr out = output(esriGeometryPoint);
        try {
            run(converter, out);
            FAIL() << "no exception";
        } catch (const velkor::exception& error) {
            EXPECT_EQ(error.message(), L"Interval length must be above zero.");
        }
        EXPECT_EQ(out->RowCount(nullptr), 0);
    }
}

}  // namespace
}  // namespace velkor::test
