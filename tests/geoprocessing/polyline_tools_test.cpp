// Convert Polygons to Polylines, Smooth Polylines and Split Polylines.
#include <gtest/gtest.h>

#include <set>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Checks the tools that turn polygons into lines, smooth lines and split them, by running each on
// a few simple shapes and reading the result back. The fixture writes the inputs and empty output
// containers before each test. Most tests go through run_and_read and hand the layer to
// expect_shapes, which compares in feature order, or to expect_pieces, which accepts any order.
// Refused runs use run_tool directly, to look at the error and, for the polygon tool, to see that
// no layer was written.
constexpr int utm33 = 32633;
const std::vector<FieldSpec> attributes{{"name", OFTString}, {"num", OFTInteger}};

class PolylineTools : public ToolFixture {
protected:
    void SetUp() override
    {
        // Two squares that share the edge x = 10.
        const std::vector<std::vector<std::string>> squares{{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "west", "1"},
                                                            {"POLYGON ((10 0,10 10,20 10,20 0,10 0))", "east", "2"}};
        write_layer(dir_.path(), {"in.gdb/fields", wkbPolygon, attributes, squares, utm33});
        write_layer(dir_.path(), {"in.gpkg/fields", wkbPolygon, attributes, squares, utm33});
        // The lines are 15 and 10 long and cross once, at (5 0), which is no vertex of either. The
        // segment lengths and the intersection pieces expected below follow from that.
        const std::vector<std::vector<std::string>> lines{{"LINESTRING (0 0,10 0,10 5)", "bend", "1"},
                                                          {"LINESTRING (5 -5,5 5)", "cross", "2"}};
        write_layer(dir_.path(), {"roads.shp", wkbLineString, attributes, lines, utm33});
        write_layer(dir_.path(), {"in.gpkg/roads", wkbLineString, attributes, lines, utm33});
        // The first line enters this square at (8 0) and leaves it at (10 2); the second, at x =
        // 5, never touches it. So one line is cut twice and the other must come through whole.
        write_layer(dir_.path(), {"in.gdb/cutter", wkbPolygon, {}, {{"POLYGON ((8 -2,8 2,12 2,12 -2,8 -2))"}}, utm33});
        create_container(dir_.path(), "out.gpkg");
        create_container(dir_.path(), "out.gdb");
    }

    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }

    // Uses EXPECT because the fatal ASSERT macros work only in functions that return void. After a
    // failed run it returns empty contents instead of trying to read the output.
    LayerContents run_and_read(const wchar_t* tool, const std::vector<ParameterText>& values, const char* output)
    {
        const RunResult run = run_tool(tool, values);
        EXPECT_TRUE(run.succeeded) << run;
        return run.succeeded ? read_layer(dir_.path(), output) : LayerContents{};
    }

    static void expect_shapes(const LayerContents& out, const std::vector<std::string>& shapes)
    {
        // Guards the indexing below. It leaves only this helper, not the test that called it.
        ASSERT_EQ(out.features.size(), shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i)
            EXPECT_TRUE(same_shape(out.features[i].wkt, shapes[i])) << i << ": " << out.features[i].wkt;
    }

    // The same in any order.
    static void expect_pieces(const LayerContents& out, const std::vector<std::string>& shapes)
    {
        ASSERT_EQ(out.features.size(), shapes.size());
        // Marks the expected shapes that a feature has already claimed. Each can be claimed once,
        // so a piece written twice isn't matched twice to the same entry; with equal counts, a
        // full match means that nothing is missing either.
        std::vector<bool> found(shapes.size(), false);
        for (const auto& feature : out.features) {
            std::size_t i = 0;
            // Stops at the first free shape that matches, or at the end if there is none. The
            // tolerance of 1e-6 is needed for thirds written as 1.6666667, which is about 3e-8
            // away from the exact value.
            while (i < shapes.size() && (found[i] || !same_shape(feature.wkt, shapes[i], 1e-6)))
                ++i;
            EXPECT_LT(i, shapes.size()) << "unexpected " << feature.wkt;
            if (i < shapes.size())
                found[i] = true;
        }
    }
};

TEST_F(PolylineTools, PolygonBoundariesWholeOrSplitBetweenNeighbours)
{
    const LayerContents rings = run_and_read(L"Polygons2Polylines",
                                             {{L"in_features", at("in.gdb/fields")},
                                              {L"out_feature_class", at("out.gpkg/rings")},
                                              {L"id_field_name", L"PARCEL"}},
                                             "out.gpkg/rings");
    EXPECT_EQ(rings.type, wkbLineString);
    EXPECT_EQ(rings.fields, (std::vector<std::string>{"name", "num", "PARCEL", "Shape_Length"}));
    // Without splitting, each polygon gives one closed line, so the shared edge is contained in
    // both.
    expect_shapes(rings, {"LINESTRING (0 0,0 10,10 10,10 0,0 0)", "LINESTRING (10 0,10 10,20 10,20 0,10 0)"});
    EXPECT_EQ(rings.features[1].values.at("PARCEL"), "2");

    // Shared edges once, with the ids of the polygons on both sides; into a
    // file geodatabase the object id is still named FID.
    const LayerContents once = run_and_read(L"Polygons2Polylines",
                                            {{L"in_features", at("in.gpkg/fields")},
                                             {L"out_feature_class", at("out.gdb/edges")},
                                             {L"id_field_name", L"PARCEL"},
                                             {L"split_polyline", L"true"}},
                                            "out.gdb/edges");
    EXPECT_EQ(once.fid_column, "FID");
    // In this mode the two side fields take the place of the copied attributes, and of the
    // requested PARCEL as well.
    EXPECT_EQ(once.fields, (std::vector<std::string>{"LEFT_FID", "RIGHT_FID", "Shape_Length"}));
    expect_shapes(
        once, {"LINESTRING (10 10,0 10,0 0,10 0)", "LINESTRING (10 0,10 10)", "LINESTRING (10 10,20 10,20 0,10 0)"});
    std::vector<std::pair<std::string, std::string>> sides;
    for (const auto& feature : once.features)
        sides.emplace_back(feature.values.at("LEFT_FID"), feature.values.at("RIGHT_FID"));
    // -1 stands for no polygon on that side. The outer edges therefore have one real id, and the
    // shared edge, the second feature, has both 1 and 2.
    EXPECT_EQ(sides, (std::vector<std::pair<std::string, std::string>>{{"1", "-1"}, {"1", "2"}, {"2", "-1"}}));

    // Shared edges once per neighbour, with its attributes.
    const LayerContents twice =
        run_and_read(L"Polygons2Polylines",
                     {{L"in_features", at("in.gpkg/fields")},
                      {L"out_feature_class", at("edges.shp")},
                      {L"split_polyline", L"true"},
                      {L"split_method", L"Create two adjacent polylines, dublicating attributes"}},
                     "edges.shp");
    // This mode keeps the attributes of the polygons instead of side ids. No id field was
    // requested, so none is added.
    EXPECT_EQ(twice.fields, (std::vector<std::string>{"name", "num"}));
    expect_shapes(twice,
                  {"LINESTRING (10 10,0 10,0 0,10 0)", "LINESTRING (10 0,10 10)", "LINESTRING (10 10,20 10,20 0,10 0)",
                   "LINESTRING (10 0,10 10)"});
    // The shared edge is expected as features 1 and 3. The last one has to belong to the eastern
    // square, which shows that the copies differ in their attributes.
    EXPECT_EQ(twice.features[3].values.at("name"), "east");
}

TEST_F(PolylineTools, AnIdFieldThatTheInputHasStopsTheRunBeforeAnythingIsWritten)
{
    // num is one of the input's own attributes. Unlike Features2Points, which renames a clashing
    // id field and warns, this tool refuses the run.
    const RunResult run = run_tool(L"Polygons2Polylines",
                                   {{L"in_features", at("in.gpkg/fields")},
                                    {L"out_feature_class", at("out.gpkg/clash")},
                                    {L"id_field_name", L"num"}});
    EXPECT_FALSE(run.succeeded);
    EXPECT_TRUE(run.has_error(L"Field 'num' already exists. All existing data will be replaced.")) << run;
    // Asks for the layer and not for the file, as out.gpkg itself exists from the setup on.
    EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/clash"));
}

TEST_F(PolylineTools, ASplitMethodOutsideItsChoicesIsRefusedBeforeAnythingIsWritten)
{
    // The choices are the parameter's domain, which the validation enforces.
    const RunResult run = run_tool(L"Polygons2Polylines",
                                   {{L"in_features", at("in.gpkg/fields")},
                                    {L"out_feature_class", at("out.gpkg/odd")},
                                    {L"split_polyline", L"true"},
                                    {L"split_method", L"Create three adjacent polylines"}});
    EXPECT_FALSE(run.succeeded);
    // The message lists the permitted choices word for word, including the spelling "dublicating",
    // so values passed elsewhere have to use that spelling too.
    EXPECT_TRUE(run.has_error(L"'Create three adjacent polylines' is not one of the choices "
                              L"Create one adjacent polyline, transferring left and right FIDs or "
                              L"Create two adjacent polylines, dublicating attributes."))
        << run;
    EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/odd"));
}

TEST_F(PolylineTools, SplitPolylines)
{
    struct Case {
        std::vector<ParameterText> method;
        const char* input;
        const char* output;
        std::vector<std::string> pieces;
    };
    // Without a method the lines are split at their vertices. Three equal segments are 15 / 3 = 5
    // and 10 / 3 = 3.33 long. An interval of 4 divides 15 into 4, 4, 4 and 3, where the third
    // piece runs from 8 to 12 and so keeps the corner at 10, and 10 into 4, 4 and 2. The last two
    // cases cut at (5 0), and at (8 0) and (10 2).
    const Case cases[] = {
        {{},
         "roads.shp",
         "out.gdb/vertices",
         {"LINESTRING (0 0,10 0)", "LINESTRING (10 0,10 5)", "LINESTRING (5 -5,5 5)"}},
        {{{L"split_method", L"Split polylines into equal segments"}, {L"seg_count", L"3"}},
         "in.gpkg/roads",
         "thirds.shp",
         {"LINESTRING (0 0,5 0)", "LINESTRING (5 0,10 0)", "LINESTRING (10 0,10 5)", "LINESTRING (5 -5,5 -1.6666667)",
          "LINESTRING (5 -1.6666667,5 1.6666667)", "LINESTRING (5 1.6666667,5 5)"}},
        {{{L"split_method", L"Split polylines into specified segments"}, {L"interval", L"4"}},
         "roads.shp",
         "out.gpkg/fours",
         {"LINESTRING (0 0,4 0)", "LINESTRING (4 0,8 0)", "LINESTRING (8 0,10 0,10 2)", "LINESTRING (10 2,10 5)",
          "LINESTRING (5 -5,5 -1)", "LINESTRING (5 -1,5 3)", "LINESTRING (5 3,5 5)"}},
        {{{L"split_method", L"Split polylines at intersections"}},
         "in.gpkg/roads",
         "out.gdb/crossings",
         {"LINESTRING (0 0,5 0)", "LINESTRING (5 0,10 0,10 5)", "LINESTRING (5 -5,5 0)", "LINESTRING (5 0,5 5)"}},
        {{{L"split_method", L"Split polylines by another layer"}, {L"split_layer", at("in.gdb/cutter")}},
         "roads.shp",
         "out.gpkg/cut",
         {"LINESTRING (0 0,8 0)", "LINESTRING (8 0,10 0,10 2)", "LINESTRING (10 2,10 5)", "LINESTRING (5 -5,5 5)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // These three parameters are common to all cases; the method and its own settings follow,
        // and an empty method leaves the tool to its default.
        std::vector<ParameterText> values{
            {L"in_features", at(c.input)}, {L"out_feature_class", at(c.output)}, {L"id_field_name", L"ROAD"}};
        values.insert(values.end(), c.method.begin(), c.method.end());
        const LayerContents out = run_and_read(L"SplitPolylines", values, c.output);
        EXPECT_EQ(out.type, wkbLineString);
        // The order of the pieces is not part of what is tested, only that exactly these come out.
        expect_pieces(out, c.pieces);
        // Every piece names its source: object ids count from 0 in a
        // shapefile, from 1 in a geodatabase.
        std::set<std::string> sources;
        for (const auto& feature : out.features)
            sources.insert(feature.values.at("ROAD"));
        // The set drops repeats, so this shows that both lines contributed and no other id occurs,
        // not which piece has which id. Wrapping the name in std::string compares the text, where
        // two plain pointers would compare addresses.
        EXPECT_EQ(
            sources,
            (c.input == std::string("roads.shp") ? std::set<std::string>{"0", "1"} : std::set<std::string>{"1", "2"}));
    }
}

TEST_F(PolylineTools, SmoothedLinesKeepTheirEndsAndStayInsideTheirVertices)
{
    // Both algorithms have to meet the same conditions, which are loose enough not to fix the
    // exact curve of either.
    for (const wchar_t* algorithm : {L"Bezier Splines", L"B-Splines"}) {
        const LayerContents out = run_and_read(L"SmoothPolylines",
                                               {{L"in_features", at("roads.shp")},
                                                {L"out_feature_class", at("out.gdb/smooth")},
                                                {L"smooth_alg", algorithm},
                                                {L"level_of_detail", L"200"}},
                                               "out.gdb/smooth");
        ASSERT_EQ(out.features.size(), 2u);
        OGRGeometry* shape = nullptr;
        ASSERT_EQ(OGRGeometryFactory::createFromWkt(out.features[0].wkt.c_str(), nullptr, &shape), OGRERR_NONE);
        // createFromWkt hands over a geometry that the caller must free. The line taken from it
        // below is only borrowed, so bend has to outlive it.
        std::unique_ptr<OGRGeometry> bend(shape);
        // The layer may return the line wrapped in a multi-line, in which case its first part is
        // examined.
        OGRLineString* line = bend->getGeometryType() == wkbMultiLineString
            ? bend->toMultiLineString()->getGeometryRef(0)
            : bend->toLineString();
        // The original has three vertices, so more than three points show that a curve was drawn
        // in.
        EXPECT_GT(line->getNumPoints(), 3);
        const int last = line->getNumPoints() - 1;
        EXPECT_NEAR(line->getX(0), 0, 1e-3);
        EXPECT_NEAR(line->getY(0), 0, 1e-3);
        EXPECT_NEAR(line->getX(last), 10, 1e-3);
        EXPECT_NEAR(line->getY(last), 5, 1e-3);
        // Near the bend it smooths, longer than the chord.
        EXPECT_NEAR(line->get_Length(), 15.0, 1.5);
        // The original is 15 long and the straight way between its ends about 11.18, so this rules
        // out a curve flattened to a chord.
        EXPECT_GT(line->get_Length(), std::hypot(10.0, 5.0));
        EXPECT_EQ(out.features[1].values.at("name"), "cross");
        // The next algorithm writes to the same layer name, so it gets a fresh, empty container.
        std::filesystem::remove_all(dir_ / "out.gdb");
        create_container(dir_.path(), "out.gdb");
    }
    // Here level_of_detail is left out, so the run also shows that the parameter is optional.
    ASSERT_TRUE(run_tool(L"SmoothPolylines",
                         {{L"in_features", at("in.gpkg/roads")},
                          {L"out_feature_class", at("out.gpkg/smooth")},
                          {L"smooth_alg", L"B-Splines"},
                          {L"id_field_name", L"ROAD"}})
                    .succeeded);
    const LayerContents smooth = read_layer(dir_.path(), "out.gpkg/smooth");
    ASSERT_EQ(smooth.features.size(), 2u);
    // A straight line stays where it is.
    EXPECT_TRUE(same_shape(smooth.features[1].wkt, "LINESTRING (5 -5,5 5)", 0.01)) << smooth.features[1].wkt;
    // Ids count from 1 in this input, so the second line is 2.
    EXPECT_EQ(smooth.features[1].values.at("ROAD"), "2");
    // Values just beyond both ends of the permitted range; 200 was accepted above.
    for (const wchar_t* detail : {L"49", L"501"}) {
        const RunResult run = run_tool(L"SmoothPolylines",
                                       {{L"in_features", at("roads.shp")},
                                        {L"out_feature_class", at("rough.shp")},
                                        {L"smooth_alg", L"B-Splines"},
                                        {L"level_of_detail", detail}});
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(L"Level of detail: Invalid value")) << run;
    }
}

}  // namespace
}  // namespace gp::test
