/*
 * Splits lines with the methods of one converter and checks the pieces, their order and the
 * attributes they carry. layer() makes a table from WKT, the test sets method and parameters on a
 * converter, and run() attaches a new output table and converts. The test keeps the converter, so
 * its count of rows without a shape can be read afterwards.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "operations/shape/polyline_split_converter.h"
#include "platform/geodatabase/row.h"
#include "tests/operations/shape/shape_test_support.h"

namespace velkor::test {
namespace {

// Input and output tables draw on one counter, so their names do not repeat within a test however
// often the helpers are called.
class SplitPolylines : public ::testing::Test {
protected:
    ITablePtr layer(esriGeometryType type, const std::vector<std::string>& shapes)
    {
        ITablePtr table =
            create_table(files_.input, L"in" + std::to_wstring(++count_), type, {{L"NAME", esriFieldTypeString, 10}});
        std::vector<RowSpec> rows;
        // An empty text makes a row without a shape. The name is built before the row is added, so
        // the first is f1, in step with object id 1.
        for (const std::string& wkt : shapes)
            rows.push_back({wkt, {VARIANT(L"f" + std::to_wstring(rows.size() + 1))}});
        add_rows(table, rows);
        return table;
    }

    ITablePtr run(PolylineSplitConverter& converter)
    {
        ITablePtr out = create_table(files_.output, L"out" + std::to_wstring(++count_), esriGeometryPolyline,
                                     {{L"NAME", esriFieldTypeString, 10}, {L"SRC", esriFieldTypeInteger}});
        converter.set_output(out);
        converter.source_id_field_name = L"SRC";
        // One entry for each output field: NAME comes from input field 2, and SRC is filled by the
        // converter with the source line's id.
        converter.field_map = {-1, -1, 2, -1};
        converter.run(tracker_);
        return out;
    }

    GeoPackagePair files_;
    HeadlessProgressTracker tracker_;
    int count_ = 0;
};

TEST_F(SplitPolylines, PiecesAreWrittenLastMadeFirst)
{
    struct Case {
        const char* name;
        PolylineSplitConverter::SplitMethod method;
        double length;
        std::int32_t count;
        std::string shape;
        std::vector<std::string> pieces;
    };
    // A line of 25 at length 10 is cut at 10 and 20, and the short rest from 20 to 25 is written
    // first. Parameters a method does not use are left at 0; a length of 0 is accepted with the
    // other methods here.
    const Case cases[] = {
        {"all vertices",
         PolylineSplitConverter::AtVertices,
         0,
         0,
         "LINESTRING (0 0,1 0,1 1,2 1)",
         {"LINESTRING (1 1,2 1)", "LINESTRING (1 0,1 1)", "LINESTRING (0 0,1 0)"}},
        {"by length",
         PolylineSplitConverter::SpecifiedSegments,
         10,
         0,
         "LINESTRING (0 0,25 0)",
         {"LINESTRING (20 0,25 0)", "LINESTRING (10 0,20 0)", "LINESTRING (0 0,10 0)"}},
        {"equal pieces",
         PolylineSplitConverter::EqualSegments,
         0,
         3,
         "LINESTRING (0 0,9 0)",
         {"LINESTRING (6 0,9 0)", "LINESTRING (3 0,6 0)", "LINESTRING (0 0,3 0)"}},
        {"no pieces for no count", PolylineSplitConverter::EqualSegments, 0, 0, "LINESTRING (0 0,9 0)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second row has no shape. It is counted in each case, also where a piece count of 0
        // leaves the output empty.
        PolylineSplitConverter converter(layer(esriGeometryPolyline, {c.shape, ""}), false, nullptr);
        converter.method = c.method;
        converter.segment_length = c.length;
        converter.segment_count = c.count;
        ITablePtr out = run(converter);
        EXPECT_TRUE(shapes_are(out, c.pieces));
        EXPECT_EQ(column_values(out, L"NAME"), std::vector<VARIANT>(c.pieces.size(), VARIANT(L"f1")));
        EXPECT_EQ(column_values(out, L"SRC"), std::vector<VARIANT>(c.pieces.size(), VARIANT(1)));
        EXPECT_EQ(converter.null_shapes.count(), 1);
    }
}

TEST_F(SplitPolylines, CrossingsCutLinesOfTheLayerAndOfAnotherLayer)
{
    ITablePtr lines = layer(esriGeometryPolyline,
                            {"LINESTRING (0 0,10 0)", "LINESTRING (3 -1,3 1)", "LINESTRING (7 -1,7 1)",
                             "MULTILINESTRING ((20 0,21 0),(30 0,31 0))", ""});
    PolylineSplitConverter at_crossings(lines, false, nullptr);
    // No other layer is needed, as the input lines cut one another: the first at x = 3 and x = 7,
    // the second and third where they cross it.
    at_crossings.method = PolylineSplitConverter::AtIntersections;
    ITablePtr out = run(at_crossings);
    // Three pieces of the long line, two of each crossing line, and the two
    // parts of the multipart line; the line without shape writes nothing.
    EXPECT_EQ(column_values(out, L"SRC"),
              (std::vector<VARIANT>{VARIANT(1), VARIANT(1), VARIANT(1), VARIANT(2), VARIANT(2), VARIANT(3), VARIANT(3),
                                    VARIANT(4), VARIANT(4)}));
    EXPECT_EQ(at_crossings.null_shapes.count(), 1);

    PolylineSplitConverter by_polygons(layer(esriGeometryPolyline, {"LINESTRING (0 0,10 0)"}), false, nullptr);
    by_polygons.method = PolylineSplitConverter::ByOtherLayer;
    // The polygon's boundary crosses the line at x = 2 and x = 5, which gives pieces of length 2,
    // 3 and 5.
    by_polygons.splitter_layer = layer(esriGeometryPolygon, {"POLYGON ((2 -1,2 1,5 1,5 -1,2 -1))"});
    out = run(by_polygons);
    EXPECT_EQ(out->RowCount(nullptr), 3);
    EXPECT_NEAR(total_measure(out), 10.0, 1e-12);
}

TEST_F(SplitPolylines, BadParametersAreRefusedBeforeAnyRow)
{
    struct Case {
        const char* name;
        PolylineSplitConverter::SplitMethod method;
        double length;
        std::wstring message;
    };
    const Case cases[] = {
        {"zero length", PolylineSplitConverter::SpecifiedSegments, 0.0, L"Interval length must be above zero."},
        {"negative length", PolylineSplitConverter::SpecifiedSegments, -2.0, L"Interval length must be above zero."},
        {"no splitter layer", PolylineSplitConverter::ByOtherLayer, 0.0, L"No splitting layer specified."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolylineSplitConverter converter(layer(esriGeometryPolyline, {"LINESTRING (0 0,9 0)"}), false, nullptr);
        // The values are set outside the try block, so the converter has to take them without
        // complaint and refuse them in run().
        converter.method = c.method;
        converter.segment_length = c.length;
        try {
            run(converter);
            // FAIL() leaves the test function, so the cases after one that does not throw are not
            // tried.
            FAIL() << "no exception";
        } catch (const velkor::exception& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

}  // namespace
}  // namespace velkor::test
