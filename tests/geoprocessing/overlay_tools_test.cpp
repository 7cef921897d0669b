// The overlay tools: Erase Features, Update Polygon Layer and Identity.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Runs the overlay tools on small squares whose pieces can be worked out by hand, and compares the
// written features with them in order. SetUp writes the same parcels in three formats and one lake
// that covers part of them, all in one coordinate system. The erase and update tests go through
// check, which runs a tool and compares shapes, field list and one field. The identity tests call
// run_tool themselves, as they look at several fields or at summed areas.
constexpr int utm33 = 32633;
// Rows give the shape first and then these values as text, so the parcels have the nums 1, 2 and
// 3.
const std::vector<FieldSpec> attributes{{"name", OFTString}, {"num", OFTInteger}};
// Two squares apart and a strip between them that the overlay covers whole.
const std::vector<std::vector<std::string>> parcels{{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "west", "1"},
                                                    {"POLYGON ((20 0,20 10,30 10,30 0,20 0))", "east", "2"},
                                                    {"POLYGON ((12 0,12 10,18 10,18 0,12 0))", "middle", "3"}};
// Spans x 5 to 25 and reaches above and below the parcels, so they are cut only along x = 5 and x
// = 25. The west parcel keeps 0 to 5, the east one 25 to 30, and the middle one, 12 to 18, lies
// wholly inside.
const std::string overlay_area = "POLYGON ((5 -5,5 15,25 15,25 -5,5 -5))";

class OverlayTools : public ToolFixture {
protected:
    void SetUp() override
    {
        // One set of shapes in three formats, so that the expected pieces are the same whichever a
        // test reads.
        write_layer(dir_.path(), {"in.gdb/parcels", wkbPolygon, attributes, parcels, utm33});
        write_layer(dir_.path(), {"parcels.shp", wkbPolygon, attributes, parcels, utm33});
        write_layer(dir_.path(), {"in.gpkg/parcels", wkbPolygon, attributes, parcels, utm33});
        // "name" is shared with the parcels and "zone" is the lake's own, which lets the tests
        // tell shared fields from added ones.
        write_layer(dir_.path(),
                    {"in.gpkg/lake",
                     wkbPolygon,
                     {{"name", OFTString}, {"zone", OFTString}},
                     {{overlay_area, "lake", "Z"}},
                     utm33});
        create_container(dir_.path(), "out.gpkg");
        create_container(dir_.path(), "out.gdb");
    }

    // Widens character by character, so the paths given here must be ASCII.
    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }

    // Runs the tool and compares shapes and one field, feature by feature.
    void check(const wchar_t* tool, const std::vector<ParameterText>& values, const char* output,
               const std::vector<std::string>& fields, const std::vector<std::string>& shapes, const std::string& field,
               const std::vector<std::string>& field_values)
    {
        // The output names the failing call, since one test may call check more than once.
        SCOPED_TRACE(output);
        const RunResult run = run_tool(tool, values);
        // A failed ASSERT leaves only this method; the test that called it goes on with its next
        // line.
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), output);
        EXPECT_EQ(out.type, wkbPolygon);
        EXPECT_EQ(out.fields, fields);
        // Must hold before the loop, which uses the index of an expected shape for the features
        // and the field values alike.
        ASSERT_EQ(out.features.size(), shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_TRUE(same_shape(out.features[i].wkt, shapes[i])) << i << ": " << out.features[i].wkt;
            // Features are matched by position, so the order in which a tool writes them is part
            // of what is checked.
            EXPECT_EQ(out.features[i].values.at(field), field_values[i]) << i;
        }
    }
};

// The middle parcel is covered whole and must leave no feature behind, not an empty one. Two
// remain, with the values of the parcels they were cut from.
TEST_F(OverlayTools, EraseKeepsWhatTheErasePolygonsDoNotCover)
{
    const std::vector<std::string> dry{"POLYGON ((0 0,0 10,5 10,5 0,0 0))", "POLYGON ((25 0,25 10,30 10,30 0,25 0))"};
    // From a file geodatabase into out.gpkg, where the measure fields of the output follow the
    // copied ones.
    check(L"EraseFeatures",
          {{L"in_features", at("in.gdb/parcels")},
           {L"erase_features", at("in.gpkg/lake")},
           {L"out_feature_class", at("out.gpkg/dry")}},
          "out.gpkg/dry", {"name", "num", "Shape_Length", "Shape_Area"}, dry, "num", {"1", "2"});
    // The same shapes between shapefiles, which have no measure fields. This time "name" is
    // compared instead of "num".
    check(L"EraseFeatures",
          {{L"in_features", at("parcels.shp")},
           {L"erase_features", at("in.gpkg/lake")},
           {L"out_feature_class", at("dry.shp")}},
          "dry.shp", {"name", "num"}, dry, "name", {"west", "east"});
}

// The uncovered parts of the parcels come first and the lake follows whole, also where it covers
// no parcel. "zone" is missing from the output because the parcels have no such field.
TEST_F(OverlayTools, UpdateAddsTheUpdatePolygonsWithTheFieldsBothHave)
{
    check(L"UpdatePolygonFeatures",
          {{L"in_features", at("parcels.shp")},
           {L"update_features", at("in.gpkg/lake")},
           {L"out_feature_class", at("out.gdb/updated")}},
          "out.gdb/updated", {"name", "num", "Shape_Length", "Shape_Area"},
          {"POLYGON ((0 0,0 10,5 10,5 0,0 0))", "POLYGON ((25 0,25 10,30 10,30 0,25 0))", overlay_area}, "name",
          {"west", "east", "lake"});
    // The third feature is the lake, which has no "num" to give, so the field reads as empty text.
    EXPECT_EQ(read_layer(dir_.path(), "out.gdb/updated").features[2].values.at("num"), "");
}

TEST_F(OverlayTools, IdentitySplitsByTheIdentityPolygonsAndCarriesBothSidesIds)
{
    // "num" is not among the chosen source fields and must not appear. The order "zone;name" is
    // also the order of the identity fields in the output.
    const std::vector<ParameterText> values{
        {L"in_features", at("in.gpkg/parcels")},    {L"source_fields", L"name"},        {L"source_id_field", L"S_ID"},
        {L"identity_features", at("in.gpkg/lake")}, {L"identity_fields", L"zone;name"}, {L"identity_id_field", L"O_ID"},
        {L"out_feature_class", at("identity.shp")}};
    const RunResult run = run_tool(L"Identity", values);
    ASSERT_TRUE(run.succeeded) << run;
    const LayerContents out = read_layer(dir_.path(), "identity.shp");
    // The identity layer's "name" takes the name the field checker gives a
    // second "name".
    EXPECT_EQ(out.fields, (std::vector<std::string>{"name", "S_ID", "zone", "name1", "O_ID"}));
    // The first piece lies inside the lake, so the second name field must hold the lake's name and
    // not "west".
    EXPECT_EQ(out.features[0].values.at("name1"), "lake");

    // The same pieces from and into a file geodatabase.
    ASSERT_TRUE(run_tool(L"Identity",
                         {{L"in_features", at("in.gdb/parcels")},
                          {L"identity_features", at("in.gpkg/lake")},
                          {L"identity_fields", L"zone"},
                          {L"out_feature_class", at("out.gdb/identity")}})
                    .succeeded);
    const LayerContents in_gdb = read_layer(dir_.path(), "out.gdb/identity");
    // This run chose no source fields and named no ID fields, so just "zone" and the workspace's
    // measure fields are there.
    EXPECT_EQ(in_gdb.fields, (std::vector<std::string>{"zone", "Shape_Length", "Shape_Area"}));
    // The loop below compares the two outputs piece by piece, so both must hold the same number in
    // the same order.
    ASSERT_EQ(in_gdb.features.size(), out.features.size());
    for (std::size_t i = 0; i < out.features.size(); ++i)
        EXPECT_TRUE(same_shape(in_gdb.features[i].wkt, out.features[i].wkt)) << i;
    // An empty zone and o_id mark a piece that lies outside the lake.
    struct Piece {
        const char* shape;
        const char* s_id;
        const char* zone;
        const char* o_id;
    };
    // The pieces follow the input's order, and a parcel's covered part comes before the rest of
    // it. West and east give two pieces, the middle parcel one, five in all. The IDs count rows
    // from 1, so the lake is "1".
    const Piece pieces[] = {
        {"POLYGON ((5 0,5 10,10 10,10 0,5 0))", "1", "Z", "1"},
        {"POLYGON ((0 0,0 10,5 10,5 0,0 0))", "1", "", ""},
        {"POLYGON ((20 0,20 10,25 10,25 0,20 0))", "2", "Z", "1"},
        {"POLYGON ((25 0,25 10,30 10,30 0,25 0))", "2", "", ""},
        {"POLYGON ((12 0,12 10,18 10,18 0,12 0))", "3", "Z", "1"},
    };
    ASSERT_EQ(out.features.size(), std::size(pieces));
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        SCOPED_TRACE(i);
        const auto& values_of = out.features[i].values;
        EXPECT_TRUE(same_shape(out.features[i].wkt, pieces[i].shape)) << out.features[i].wkt;
        EXPECT_EQ(values_of.at("S_ID"), pieces[i].s_id);
        EXPECT_EQ(values_of.at("zone"), pieces[i].zone);
        EXPECT_EQ(values_of.at("O_ID"), pieces[i].o_id == std::string() ? "" : pieces[i].o_id);
    }
}

// A rectangle whose sides carry `per_side` vertices each: a shape large
// enough that each piece is cut from the part of it near its overlay cell.
std::string dense_rectangle(double x0, double y0, double x1, double y1, int per_side)
{
    std::ostringstream text;
    // 17 significant digits are enough to read a double back exactly.
    text.precision(17);
    text << "POLYGON ((";
    // The first corner is repeated at the end, so that the fourth side also finds its end at side
    // + 1.
    const double corners[5][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < per_side; ++i) {
            // Runs from 0 to just below 1: a side writes its start and leaves its end to the next
            // side, so no vertex comes twice. With corners (1, 1) and (29, 14) and 2000 per side,
            // i = 1000 on the first side gives (1, 7.5).
            const double t = static_cast<double>(i) / per_side;
            text << corners[side][0] + t * (corners[side + 1][0] - corners[side][0]) << ' '
                 << corners[side][1] + t * (corners[side + 1][1] - corners[side][1]) << ',';
        }
    // Follows the last comma with the first point again, which closes the ring.
    text << x0 << ' ' << y0 << "))";
    return text.str();
}

TEST_F(OverlayTools, IdentityCutsLargeShapesCellByCellWithTheSameAreas)
{
    // Nine squares of 10 by 10 that fill x and y from 0 to 30, column by column. For i = 1 and j =
    // 2 the square runs from (10, 20) to (20, 30).
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cells.push_back({"POLYGON ((" + std::to_string(10 * i) + ' ' + std::to_string(10 * j) + ',' +
                             std::to_string(10 * i) + ' ' + std::to_string(10 * j + 10) + ',' +
                             std::to_string(10 * i + 10) + ' ' + std::to_string(10 * j + 10) + ',' +
                             std::to_string(10 * i + 10) + ' ' + std::to_string(10 * j) + ',' +
                             std::to_string(10 * i) + ' ' + std::to_string(10 * j) + "))",
                             "cell"});
    write_layer(dir_.path(), {"in.gpkg/cells", wkbPolygon, {{"name", OFTString}}, cells, utm33});
    // Two large shapes that leave a strip between them and a rim around.
    write_layer(dir_.path(), {"in.gpkg/large",
                              wkbPolygon,
                              {{"name", OFTString}},
                              {{dense_rectangle(1, 1, 29, 14, 2000), "south"},
                               {dense_rectangle(1, 16, 29, 29, 2000), "north"}},
                              utm33});
    // Two rectangles, 28 wide and 13 high: 2 * 364 = 728.
    const double covered = 2 * 28 * 13;
    // The same two layers are overlaid both ways, so the covered area must come out equal.
    struct Case {
        const char* input;
        const char* identity;
        const char* output;
        std::size_t pieces;
    };
    // Each large shape meets six cells; each cell meets one or both.
    const Case cases[] = {{"in.gpkg/large", "in.gpkg/cells", "out.gpkg/large_by_cells", 12},
                          {"in.gpkg/cells", "in.gpkg/large", "out.gpkg/cells_by_large", 12 + 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult run = run_tool(L"Identity", {{L"in_features", at(c.input)},
                                                     {L"identity_features", at(c.identity)},
                                                     {L"identity_id_field", L"O_ID"},
                                                     {L"out_feature_class", at(c.output)}});
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.output);
        EXPECT_EQ(out.features.size(), c.pieces);
        double pieces = 0.0, rest = 0.0;
        // An empty O_ID means that no identity polygon covers the piece, so its area goes to the
        // rest.
        for (const auto& feature : out.features)
            (feature.values.at("O_ID").empty() ? rest : pieces) += area_of(feature.wkt);
        EXPECT_NEAR(pieces, covered, 1e-6);
        // The large shapes lie wholly within the cells and leave no rest. The other way round it
        // is the rim and the strip: 900 - 728 = 172.
        EXPECT_NEAR(rest, c.input == std::string("in.gpkg/cells") ? 900 - covered : 0.0, 1e-6);
    }
}

TEST_F(OverlayTools, TheOverlayMustHoldPolygons)
{
    // A layer without fields, so its row holds the shape alone.
    write_layer(dir_.path(), {"roads.shp", wkbLineString, {}, {{"LINESTRING (0 0,1 1)"}}, utm33});
    const RunResult run = run_tool(L"EraseFeatures",
                                   {{L"in_features", at("parcels.shp")},
                                    {L"erase_features", at("roads.shp")},
                                    {L"out_feature_class", at("out.gpkg/none")}});
    EXPECT_FALSE(run.succeeded);
    EXPECT_TRUE(run.has_error(L"holds Polyline features; expected Polygon")) << run;
    // The wrong kind of shape has to be found before the output is created.
    EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/none"));
}

}  // namespace
}  // namespace gp::test
