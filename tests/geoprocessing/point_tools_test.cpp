// The point and part tools: Convert Features to Points, the two
// equidistant-points tools and Convert Multipart Shapes to Single Parts.
#include <gtest/gtest.h>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Runs the point and part tools on small layers and compares what they write with shapes worked
// out by hand. The fixture writes the inputs before each test, to a file geodatabase, a GeoPackage
// and a shapefile, and creates empty output containers. Table-driven tests describe each run as a
// Case, and check() runs the tool, reads the output layer back and compares type, fields, shapes
// and one attribute column. The remaining tests call run_tool directly, because they are about
// warnings, errors and the absence of output.
constexpr int utm33 = 32633;
const std::vector<FieldSpec> attributes{{"name", OFTString}, {"num", OFTInteger}};

// One successful run and the layer it must leave behind. The out_feature_class in values and
// output have to name the same layer, one as a full path and the other relative to the test
// directory. Shapes are listed in feature order, and last_field, when given, needs one entry per
// shape.
struct Case {
    const wchar_t* tool;
    std::vector<ParameterText> values;
    const char* output;
    OGRwkbGeometryType type;
    std::vector<std::string> fields;
    std::vector<std::string> shapes;
    // The values of the last field, per feature; none to skip the check.
    std::vector<std::string> last_field;
};

class PointTools : public ToolFixture {
protected:
    void SetUp() override
    {
        // The first line is 10 + 5 = 15 long with a corner at 10, the second only about 1.41. The
        // expected points below are derived from these lengths, so changing a coordinate means
        // reworking the tables.
        const std::vector<std::vector<std::string>> lines{{"LINESTRING (0 0,10 0,10 5)", "bend", "1"},
                                                          {"LINESTRING (3 3,4 4)", "short", "2"}};
        write_layer(dir_.path(), {"in.gdb/roads", wkbLineString, attributes, lines, utm33});
        write_layer(dir_.path(), {"roads.shp", wkbLineString, attributes, lines, utm33});
        write_layer(dir_.path(), {"in.gpkg/roads", wkbLineString, attributes, lines, utm33});
        // Parcel 2 is the only one with two parts, between two single ones, so a wrong link
        // between part and source shows up in the ids.
        write_layer(dir_.path(),
                    {"in.gdb/parcels",
                     wkbMultiPolygon,
                     attributes,
                     {{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "square", "1"},
                      {"MULTIPOLYGON (((20 0,20 2,22 2,22 0,20 0)),((30 0,30 2,32 2,32 0,30 0)))", "pair", "2"},
                      {"POLYGON ((0 20,0 24,8 24,8 20,0 20))", "strip", "3"}}});
        write_layer(dir_.path(),
                    {"in.gpkg/wells", wkbMultiPoint, attributes, {{"MULTIPOINT ((0 0),(4 0),(2 6))", "trio", "7"}}});
        // Only the containers are made here; the tools add their layers to them. Shapefile outputs
        // need no such preparation.
        create_container(dir_.path(), "out.gpkg");
        create_container(dir_.path(), "out.gdb");
    }

    // Widens byte by byte, which is correct for the plain ASCII names used here but not for other
    // characters.
    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }

    // The ASSERT macros return from this method only, so a failed case doesn't keep the caller
    // from going on to its next one. The trace names the output, which tells the cases of a table
    // apart.
    void check(const Case& c)
    {
        SCOPED_TRACE(c.output);
        const RunResult run = run_tool(c.tool, c.values);
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.output);
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.fields, c.fields);
        // Has to be an ASSERT: the loop below indexes the features by the position of the expected
        // shape.
        ASSERT_EQ(out.features.size(), c.shapes.size());
        for (std::size_t i = 0; i < c.shapes.size(); ++i) {
            EXPECT_TRUE(same_shape(out.features[i].wkt, c.shapes[i])) << i << ": " << out.features[i].wkt;
            // The column checked is the last name in fields, so the id field when one was
            // requested and otherwise the last copied attribute.
            if (!c.last_field.empty()) {
                EXPECT_EQ(out.features[i].values.at(c.fields.back()), c.last_field[i]) << i;
            }
        }
    }
};

TEST_F(PointTools, PointsOfLinesAndPolygons)
{
    const std::vector<std::string> with_id{"name", "num", "ROAD_ID"};
    // A closed ring ends where it starts, so END gives (0 0) for the square, and for the pair the
    // end of its last part, (30 0). Three equidistant points on the line of length 15 lie at 0,
    // 7.5 and 15, both ends included. An interval of 5 gives 0, 5, 10 and 15 there, but only the
    // start of the line that is 1.41 long.
    const Case cases[] = {
        {L"Features2Points",
         {{L"in_features", at("in.gdb/roads")},
          {L"out_feature_class", at("out.gpkg/vertices")},
          {L"id_field_name", L"ROAD_ID"}},
         "out.gpkg/vertices",
         wkbPoint,
         with_id,
         {"POINT (0 0)", "POINT (10 0)", "POINT (10 5)", "POINT (3 3)", "POINT (4 4)"},
         {"1", "1", "1", "2", "2"}},
        {L"Features2Points",
         {{L"in_features", at("roads.shp")}, {L"out_feature_class", at("out.gdb/starts")}, {L"point_type", L"START"}},
         "out.gdb/starts",
         wkbPoint,
         {"name", "num"},
         {"POINT (0 0)", "POINT (3 3)"},
         {"1", "2"}},
        {L"Features2Points",
         {{L"in_features", at("in.gpkg/roads")}, {L"out_feature_class", at("ends.shp")}, {L"point_type", L"BOTH_ENDS"}},
         "ends.shp",
         wkbPoint,
         {"name", "num"},
         {"POINT (0 0)", "POINT (10 5)", "POINT (3 3)", "POINT (4 4)"},
         {"1", "1", "2", "2"}},
        {L"Features2Points",
         {{L"in_features", at("in.gdb/parcels")}, {L"out_feature_class", at("corners.shp")}, {L"point_type", L"END"}},
         "corners.shp",
         wkbPoint,
         {"name", "num"},
         {"POINT (0 0)", "POINT (30 0)", "POINT (0 20)"},
         {}},
        {L"Features2EquidistantPoints_FixedNumber",
         {{L"in_features", at("in.gpkg/roads")},
          {L"out_feature_class", at("out.gdb/thirds")},
          {L"points_number", L"3"},
          {L"id_field_name", L"ROAD_ID"}},
         "out.gdb/thirds",
         wkbPoint,
         with_id,
         {"POINT (0 0)", "POINT (7.5 0)", "POINT (10 5)", "POINT (3 3)", "POINT (3.5 3.5)", "POINT (4 4)"},
         {"1", "1", "1", "2", "2", "2"}},
        // Every 5 metres along the lines, in the data's metres.
        {L"Features2EquidistantPoints_FixedInterval",
         {{L"in_features", at("roads.shp")}, {L"out_feature_class", at("out.gpkg/every5")}, {L"interval", L"5 Meters"}},
         "out.gpkg/every5",
         wkbPoint,
         {"name", "num"},
         {"POINT (0 0)", "POINT (5 0)", "POINT (10 0)", "POINT (10 5)", "POINT (3 3)"},
         {"1", "1", "1", "1", "2"}},
        // A number without unit is in the data's own units.
        {L"Features2EquidistantPoints_FixedInterval",
         {{L"in_features", at("roads.shp")}, {L"out_feature_class", at("out.gpkg/bare5")}, {L"interval", L"5"}},
         "out.gpkg/bare5",
         wkbPoint,
         {"name", "num"},
         {"POINT (0 0)", "POINT (5 0)", "POINT (10 0)", "POINT (10 5)", "POINT (3 3)"},
         {"1", "1", "1", "1", "2"}},
    };
    for (const auto& c : cases)
        check(c);
    // The same points from a shapefile and into a file geodatabase.
    check({L"Features2EquidistantPoints_FixedNumber",
           {{L"in_features", at("roads.shp")}, {L"out_feature_class", at("thirds.shp")}, {L"points_number", L"2"}},
           "thirds.shp",
           wkbPoint,
           {"name", "num"},
           {"POINT (0 0)", "POINT (10 5)", "POINT (3 3)", "POINT (4 4)"},
           {"1", "1", "2", "2"}});
    // 0.01 kilometres are 10 metres, so the unit must be converted to get these points. The line
    // of length 15 gets points at 0 and 10 and none at its end, since the remaining 5 is less than
    // an interval.
    check({L"Features2EquidistantPoints_FixedInterval",
           {{L"in_features", at("in.gdb/roads")},
            {L"out_feature_class", at("out.gdb/every10")},
            {L"interval", L"0.01 Kilometers"}},
           "out.gdb/every10",
           wkbPoint,
           {"name", "num"},
           {"POINT (0 0)", "POINT (10 0)", "POINT (3 3)"},
           {"1", "1", "2"}});
}

TEST_F(PointTools, PartsOfMultipartShapes)
{
    // Three parcels become four polygons, the parts of the pair staying next to each other in
    // source order. The last field of that output is Shape_Area, not the id, so its last_field is
    // left empty.
    const Case cases[] = {
        {L"Multipart2Singlepart",
         {{L"in_features", at("in.gdb/parcels")},
          {L"out_feature_class", at("out.gpkg/parts")},
          {L"id_field_name", L"PARCEL"}},
         "out.gpkg/parts",
         wkbPolygon,
         {"name", "num", "PARCEL", "Shape_Length", "Shape_Area"},
         {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "POLYGON ((20 0,20 2,22 2,22 0,20 0))",
          "POLYGON ((30 0,30 2,32 2,32 0,30 0))", "POLYGON ((0 20,0 24,8 24,8 20,0 20))"},
         {}},
        {L"Multipart2Singlepart",
         {{L"in_features", at("in.gpkg/wells")}, {L"out_feature_class", at("wells.shp")}},
         "wells.shp",
         wkbPoint,
         {"name", "num"},
         {"POINT (0 0)", "POINT (4 0)", "POINT (2 6)"},
         {"7", "7", "7"}},
    };
    for (const auto& c : cases)
        check(c);
    // Feature 2 is the second part of the pair, so it must carry the id of parcel 2 and not its
    // own position.
    EXPECT_EQ(read_layer(dir_.path(), "out.gpkg/parts").features[2].values.at("PARCEL"), "2");
}

TEST_F(PointTools, SinglePartInputIsCopiedWithAWarning)
{
    const RunResult run = run_tool(L"Multipart2Singlepart",
                                   {{L"in_features", at("roads.shp")}, {L"out_feature_class", at("out.gdb/single")}});
    ASSERT_TRUE(run.succeeded) << run;
    // With nothing to split the run still succeeds, and both lines arrive in the output.
    EXPECT_TRUE(run.has_warning(L"'Input Features' doesn't contain multipart shapes")) << run;
    EXPECT_EQ(read_layer(dir_.path(), "out.gdb/single").features.size(), 2u);
}

TEST_F(PointTools, AnIdFieldNameTakenByTheInputIsRenamedWithAWarning)
{
    // The input already has a field called name, so the requested id field would collide with it.
    const RunResult run = run_tool(
        L"Features2Points",
        {{L"in_features", at("in.gdb/roads")}, {L"out_feature_class", at("renamed.shp")}, {L"id_field_name", L"name"}});
    ASSERT_TRUE(run.succeeded) << run;
    ASSERT_EQ(run.warnings.size(), 1u) << run;
    // The new name is the tool's choice, so the test reads it from the warning instead of fixing
    // it here. Searching backwards from position 0 can match only at the start, which makes rfind
    // a prefix test.
    const std::wstring prefix = L"ID field name was changed to '";
    ASSERT_EQ(run.warnings[0].rfind(prefix, 0), 0u) << run;
    // Cuts off the prefix and the one closing character after the name. The prefix check above
    // must come first, or the arithmetic would have no meaning.
    const std::wstring renamed = run.warnings[0].substr(prefix.size(), run.warnings[0].size() - prefix.size() - 1);
    const LayerContents out = read_layer(dir_.path(), "renamed.shp");
    EXPECT_EQ(out.fields.back(), std::string(renamed.begin(), renamed.end()));
    // The last point comes from the second line, whose object id in the geodatabase is 2; a copy
    // of the name attribute would read "short".
    EXPECT_EQ(out.features.back().values.at(out.fields.back()), "2");
}

TEST_F(PointTools, AnIdFieldNameWithBlanksIsFixedWithAWarning)
{
    const RunResult run = run_tool(
        L"Features2Points",
        {{L"in_features", at("in.gdb/roads")}, {L"out_feature_class", at("blanks.shp")}, {L"id_field_name", L" SRC "}});
    ASSERT_TRUE(run.succeeded) << run;
    ASSERT_EQ(run.warnings.size(), 1u) << run;
    EXPECT_EQ(run.warnings[0].rfind(L"ID field name was changed to '", 0), 0u) << run;
    // The replacement name isn't pinned down, only that the warning doesn't announce the name with
    // its blanks still around it.
    EXPECT_EQ(run.warnings[0].find(L"' SRC '"), std::wstring::npos) << run;
}

TEST_F(PointTools, CountsAndIntervalsOutsideTheirRangeAreRefused)
{
    struct Refusal {
        const wchar_t* tool;
        const wchar_t* keyword;
        const wchar_t* value;
        const wchar_t* error;
    };
    // 1 and 10001 are the first counts outside the permitted 2 to 10000, so a limit that is off by
    // one is caught. The interval is zero, the largest value that isn't greater than 0.0.
    const Refusal refusals[] = {
        {L"Features2EquidistantPoints_FixedNumber", L"points_number", L"1",
         L"Number of Equidistant Points: The value must be between 2 and 10000"},
        {L"Features2EquidistantPoints_FixedNumber", L"points_number", L"10001",
         L"Number of Equidistant Points: The value must be between 2 and 10000"},
        {L"Features2EquidistantPoints_FixedInterval", L"interval", L"0 Meters",
         L"Interval between Equidistant Points: Interval must be greater than 0.0"},
    };
    for (const auto& r : refusals) {
        const RunResult run = run_tool(
            r.tool,
            {{L"in_features", at("roads.shp")}, {L"out_feature_class", at("refused.shp")}, {r.keyword, r.value}});
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(r.error)) << run;
        // The rows share one output name, so a file left by one refused run would make the later
        // rows fail too.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "refused.shp"));
    }
}

}  // namespace
}  // namespace gp::test
