// The grouping tools: Convex Hull per group and the make-one tools.
#include <gtest/gtest.h>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// The unit of this system is the metre, which the expected areas and the buffer test below count
// on.
constexpr int utm33 = 32633;

// Writes the inputs anew for each test, spread over shapefile, file geodatabase and GeoPackage, so
// that the tools are run across formats without a separate data set for each one.
class GroupingTools : public ToolFixture {
protected:
    void SetUp() override
    {
        // The two basins are interleaved, so a tool has to gather a group from rows that are not
        // adjacent. The last south point, (250 40), lies inside the triangle of the other three:
        // at x 250 that triangle reaches from y 15 to y 90. It must therefore not turn up as a
        // vertex of the hull.
        write_layer(dir_.path(),
                    {"wells.shp",
                     wkbPoint,
                     {{"BASIN", OFTString}},
                     {{"POINT (10 160)", "north"},
                      {"POINT (210 10)", "south"},
                      {"POINT (90 170)", "north"},
                      {"POINT (290 20)", "south"},
                      {"POINT (50 195)", "north"},
                      {"POINT (250 90)", "south"},
                      {"POINT (250 40)", "south"}},
                     utm33});
        // Corners of two squares, listed out of their order along the boundary.
        write_layer(dir_.path(),
                    {"in.gdb/corners",
                     wkbPoint,
                     {{"plot", OFTString}, {"seq", OFTInteger}},
                     {{"POINT (0 0)", "a", "1"},
                      {"POINT (10 10)", "a", "3"},
                      {"POINT (10 0)", "a", "2"},
                      {"POINT (0 10)", "a", "4"},
                      {"POINT (20 0)", "b", "1"},
                      {"POINT (22 0)", "b", "2"},
                      {"POINT (22 2)", "b", "3"},
                      {"POINT (20 2)", "b", "4"}},
                     utm33});
        // Four separate lines that meet end to end and close a 10 by 10 square. No single line
        // encloses anything, so a polygon can only come from joining them.
        write_layer(dir_.path(),
                    {"in.gpkg/sides",
                     wkbLineString,
                     {{"plot", OFTString}},
                     {{"LINESTRING (0 0,10 0)", "a"},
                      {"LINESTRING (10 0,10 10)", "a"},
                      {"LINESTRING (10 10,0 10)", "a"},
                      {"LINESTRING (0 10,0 0)", "a"}},
                     utm33});
        // The two diagonals cross at (5 5), in the middle of both, while the third line touches
        // them only at their ends. That gives exactly one real crossing, and the four end points
        // are the corners the hull test expects.
        write_layer(dir_.path(),
                    {"crossing.shp",
                     wkbLineString,
                     {},
                     {{"LINESTRING (0 0,10 10)"}, {"LINESTRING (0 10,10 0)"}, {"LINESTRING (0 0,0 10)"}},
                     utm33});
        // Outputs such as out.gdb/basins name a layer inside one of these containers, so both are
        // made before a tool runs. Shapefile outputs go directly into the folder.
        create_container(dir_.path(), "out.gpkg");
        create_container(dir_.path(), "out.gdb");
    }

    // Each char is copied into a wchar_t, which keeps the text right only for ASCII names.
    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }
};

// Every case writes an output of its own, so all of them can share the inputs. Shapes are compared
// by position, which makes the order of the groups part of the check: north before south, and plot
// a before plot b.
TEST_F(GroupingTools, OneShapePerGroup)
{
    // The output has to name the same layer as out_feature_class in values, because the result is
    // read back through it. The expected fields also depend on the format: the geodatabase and
    // GeoPackage polygons carry length and area fields, the shapefiles do not.
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> values;
        const char* output;
        OGRwkbGeometryType type;
        std::vector<std::string> fields;
        std::vector<std::string> shapes;
    };
    // The hull of all corners drops three of the eight points. (10 0) and (20 0) lie on the bottom
    // edge, and (20 2) lies under the edge from (10 10) to (22 2), which is at about y 3.3 there.
    // In the ordered cases seq turns the rows of plot a into (0 0), (10 0), (10 10), (0 10); in
    // row order the outline would cross itself. Points2Polygon closes that ring with (0 0) again,
    // while Points2Polyline leaves the line open.
    const Case cases[] = {
        {L"ConvexHull",
         {{L"in_features", at("wells.shp")},
          {L"out_feature_class", at("out.gdb/basins")},
          {L"group_by_field", L"BASIN"}},
         "out.gdb/basins",
         wkbPolygon,
         {"BASIN", "Shape_Length", "Shape_Area"},
         {"POLYGON ((10 160,90 170,50 195,10 160))", "POLYGON ((210 10,290 20,250 90,210 10))"}},
        {L"ConvexHull",
         {{L"in_features", at("in.gdb/corners")}, {L"out_feature_class", at("hull_all.shp")}},
         "hull_all.shp",
         wkbPolygon,
         // GDAL gives a table without attributes a field of its own.
         {"FID"},
         {"POLYGON ((0 0,0 10,10 10,22 2,22 0,0 0))"}},
        // The hull of lines is the hull of their vertices.
        {L"ConvexHull",
         {{L"in_features", at("crossing.shp")}, {L"out_feature_class", at("out.gpkg/crossing_hull")}},
         "out.gpkg/crossing_hull",
         wkbPolygon,
         {"Shape_Length", "Shape_Area"},
         {"POLYGON ((0 0,0 10,10 10,10 0,0 0))"}},
        {L"Points2Polygon",
         {{L"in_features", at("in.gdb/corners")},
          {L"out_feature_class", at("out.gpkg/plots")},
          {L"group_by_field", L"plot"},
          {L"use_input_features_order", L"USE_INPUT_FEATURES_ORDER"},
          {L"order_by_field", L"seq"}},
         "out.gpkg/plots",
         wkbPolygon,
         {"plot", "Shape_Length", "Shape_Area"},
         {"POLYGON ((0 0,10 0,10 10,0 10,0 0))", "POLYGON ((20 0,22 0,22 2,20 2,20 0))"}},
        {L"Points2Polyline",
         {{L"in_features", at("in.gdb/corners")},
          {L"out_feature_class", at("paths.shp")},
          {L"group_by_field", L"plot"},
          {L"use_input_features_order", L"USE_INPUT_FEATURES_ORDER"},
          {L"order_by_field", L"seq"}},
         "paths.shp",
         wkbLineString,
         {"plot"},
         {"LINESTRING (0 0,10 0,10 10,0 10)", "LINESTRING (20 0,22 0,22 2,20 2)"}},
        {L"Polylines2Polygon",
         {{L"in_features", at("in.gpkg/sides")},
          {L"out_feature_class", at("out.gdb/field")},
          {L"group_by_field", L"plot"}},
         "out.gdb/field",
         wkbPolygon,
         {"plot", "Shape_Length", "Shape_Area"},
         {"POLYGON ((0 0,0 10,10 10,10 0,0 0))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult run = run_tool(c.tool, c.values);
        // A failed run ends the test here with its messages, since there would be no output worth
        // reading back.
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.output);
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.fields, c.fields);
        // The loop below indexes the features by the expected shapes, so a differing count has to
        // stop the test first.
        ASSERT_EQ(out.features.size(), c.shapes.size());
        for (std::size_t i = 0; i < c.shapes.size(); ++i)
            EXPECT_TRUE(same_shape(out.features[i].wkt, c.shapes[i])) << out.features[i].wkt;
    }
    // The make-one tools into the other formats.
    const std::vector<ParameterText> ordered{{L"in_features", at("in.gdb/corners")},
                                             {L"group_by_field", L"plot"},
                                             {L"use_input_features_order", L"USE_INPUT_FEATURES_ORDER"},
                                             {L"order_by_field", L"seq"}};
    // Each call copies the shared parameters before adding the output, so one run's output path
    // never reaches the next run.
    auto with_output = [&](const char* output) {
        auto values = ordered;
        values.push_back({L"out_feature_class", at(output)});
        return values;
    };
    ASSERT_TRUE(run_tool(L"Points2Polygon", with_output("plots.shp")).succeeded);
    // Feature 1 is plot b, the square from (20 0) to (22 2), with an area of 2 times 2.
    EXPECT_NEAR(area_of(read_layer(dir_.path(), "plots.shp").features[1].wkt), 4, 1e-9);
    ASSERT_TRUE(run_tool(L"Points2Polyline", with_output("out.gpkg/paths")).succeeded);
    EXPECT_TRUE(
        same_shape(read_layer(dir_.path(), "out.gpkg/paths").features[0].wkt, "LINESTRING (0 0,10 0,10 10,0 10)"));
    // No group field is given this time, so all lines count as one group and still close the 10 by
    // 10 square, with an area of 100.
    ASSERT_TRUE(
        run_tool(L"Polylines2Polygon", {{L"in_features", at("in.gpkg/sides")}, {L"out_feature_class", at("field.shp")}})
            .succeeded);
    EXPECT_NEAR(area_of(read_layer(dir_.path(), "field.shp").features[0].wkt), 100, 1e-9);

    // Reads the output of the first case again, to see that each hull's row carries the value of
    // its own group. It depends on that case having run in the loop above.
    const LayerContents basins = read_layer(dir_.path(), "out.gdb/basins");
    EXPECT_EQ(basins.features[0].values.at("BASIN"), "north");
    EXPECT_EQ(basins.features[1].values.at("BASIN"), "south");
}

// The size is given in kilometres while the data is in metres, so it has to be converted to 1000.
// The expected area is about 3,181,690; a size used as plain 1 would give only about 143. The
// tolerance of 50,000 leaves room for round corners built from short straight segments, which
// enclose a little less than true arcs.
TEST_F(GroupingTools, ABufferedHullGrowsByTheSizeInTheDatasUnits)
{
    ASSERT_TRUE(run_tool(L"ConvexHull",
                         {{L"in_features", at("in.gdb/corners")},
                          {L"out_feature_class", at("out.gpkg/grown")},
                          {L"group_by_field", L"plot"},
                          {L"buffer_size", L"1 Kilometers"}})
                    .succeeded);
    const LayerContents grown = read_layer(dir_.path(), "out.gpkg/grown");
    ASSERT_EQ(grown.features.size(), 2u);
    // A 10 m square grown by 1000 m: its area plus its perimeter times 1000
    // plus nearly a circle of 1000 m.
    EXPECT_NEAR(area_of(grown.features[0].wkt), 100 + 40 * 1000 + 3.14159e6, 0.05e6);
}

// Points on one line, or two points, enclose no area: the group's row is
// written without a shape, and the run counts it, grouped or not.
TEST_F(GroupingTools, GroupsThatEncloseNoAreaAreWrittenEmptyAndCounted)
{
    // The third point lies between the first two, so the path through the points goes out and
    // comes back on itself. The hull and the ring both collapse to a line.
    write_layer(dir_.path(),
                {"in.gpkg/in_line",
                 wkbPoint,
                 {{"plot", OFTString}},
                 {{"POINT (0 0)", "a"}, {"POINT (10 10)", "a"}, {"POINT (5 5)", "a"}},
                 utm33});
    // Two points are too few for any ring, which is a different way to enclose nothing than three
    // points on one line.
    write_layer(dir_.path(),
                {"in.gpkg/pair", wkbPoint, {{"plot", OFTString}}, {{"POINT (0 0)", "a"}, {"POINT (5 5)", "a"}}, utm33});
    struct Case {
        const wchar_t* tool;
        const char* input;
        const char* output;
        // All points share the plot value "a", so a grouped and an ungrouped run both produce one
        // row. That is why the same warning count and feature count hold for every case.
        bool grouped;
    };
    const Case cases[] = {
        {L"ConvexHull", "in.gpkg/in_line", "out.gpkg/hull_line", false},
        {L"ConvexHull", "in.gpkg/in_line", "hull_line.shp", true},
        {L"ConvexHull", "in.gpkg/in_line", "out.gdb/hull_line", false},
        {L"ConvexHull", "in.gpkg/pair", "out.gpkg/hull_pair", false},
        {L"Points2Polygon", "in.gpkg/in_line", "out.gpkg/area_line", false},
        {L"Points2Polygon", "in.gpkg/pair", "out.gpkg/area_pair", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<ParameterText> values{{L"in_features", at(c.input)}, {L"out_feature_class", at(c.output)}};
        if (c.grouped)
            values.push_back({L"group_by_field", L"plot"});
        const RunResult run = run_tool(c.tool, values);
        ASSERT_TRUE(run.succeeded) << run;
        // The run still succeeds: a group without area is reported as a warning with its count,
        // not as an error, and its row is kept.
        EXPECT_TRUE(run.has_warning(L"1 shape(s) could not be stored as they were and were written empty")) << run;
        const LayerContents out = read_layer(dir_.path(), c.output);
        ASSERT_EQ(out.features.size(), 1u);
        // A missing shape may be read back as no text at all or as an empty geometry such as
        // "POLYGON EMPTY", so either form is accepted.
        EXPECT_TRUE(out.features[0].wkt.empty() || out.features[0].wkt.find("EMPTY") != std::string::npos)
            << out.features[0].wkt;
    }
}

// The diagonals cross at (5 5), and the count of 1 in the message shows that lines merely touching
// at their ends are not counted. The geodatabase itself exists from SetUp, so the last check is
// about the layer alone: a refused run must not leave a half-made one behind.
TEST_F(GroupingTools, CrossingPolylinesMakeNoPolygonAndLeaveNoOutput)
{
    const RunResult run = run_tool(L"Polylines2Polygon",
                                   {{L"in_features", at("crossing.shp")}, {L"out_feature_class", at("out.gdb/bad")}});
    EXPECT_FALSE(run.succeeded);
    EXPECT_TRUE(run.has_error(L"The input polyline theme has 1 intersection(s).")) << run;
    EXPECT_FALSE(layer_exists(dir_.path(), "out.gdb/bad"));
}

}  // namespace
}  // namespace gp::test
