// Convert Features to Centroids, and what every tool that writes a new
// feature class shares: the output's fields, replacing an existing output
// only when allowed and only once the new one is complete.
#include <gtest/gtest.h>

#include "tests/geoprocessing/cancel_after.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

const std::vector<FieldSpec> attributes{{"name", OFTString}, {"num", OFTInteger}};

class CentroidsTool : public ToolFixture {
protected:
    void SetUp() override
    {
        const std::vector<std::vector<std::string>> polygons{
            {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "square", "1"},
            {"MULTIPOLYGON (((20 0,20 2,22 2,22 0,20 0)),((30 0,30 2,32 2,32 0,30 0)))", "pair", "2"},
            {"POLYGON ((0 20,0 24,8 24,8 20,0 20))", "strip", "3"}};
        const std::vector<std::vector<std::string>> lines{{"LINESTRING (0 0,10 0,10 5)", "bend", "1"},
                                                          {"LINESTRING (3 3,4 4)", "short", "2"}};
        write_layer(dir_.path(), {"in.gdb/parcels", wkbMultiPolygon, attributes, polygons});
        write_layer(dir_.path(), {"parcels.shp", wkbPolygon, attributes, polygons});
        write_layer(dir_.path(), {"in.gpkg/roads", wkbLineString, attributes, lines});
        write_layer(dir_.path(), {"roads.shp", wkbLineString, attributes, lines});
        write_layer(dir_.path(),
                    {"in.gpkg/wells", wkbMultiPoint, attributes, {{"MULTIPOINT ((0 0),(4 0),(2 6))", "trio", "7"}}});
        create_container(dir_.path(), "out.gpkg");
        create_container(dir_.path(), "out.gdb");
    }

    RunResult centroids(const std::string& input, const std::string& output, const std::wstring& point = {},
                        bool overwrite = false, ITrackCancel* cancel = nullptr)
    {
        std::vector<ParameterText> texts{{L"in_features", path(std::wstring(input.begin(), input.end()))},
                                         {L"out_feature_class", path(std::wstring(output.begin(), output.end()))}};
        if (!point.empty())
            texts.push_back({L"source_point", point});
        return run_tool(L"Features2Centroids", texts, overwrite, cancel);
    }
};

TEST_F(CentroidsTool, OnePointPerFeatureWithItsAttributes)
{
    struct Case {
        const char* input;
        const wchar_t* point;
        const char* output;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"in.gdb/parcels", L"", "out.gpkg/centres", {"POINT (5 5)", "POINT (26 1)", "POINT (4 22)"}},
        {"parcels.shp", L"LABEL_POINT", "out.gdb/labels", {"POINT (5 5)", "POINT (21 1)", "POINT (4 22)"}},
        {"in.gpkg/roads", L"FROM_POINT", "starts.shp", {"POINT (0 0)", "POINT (3 3)"}},
        {"roads.shp", L"TO_POINT", "out.gpkg/ends", {"POINT (10 5)", "POINT (4 4)"}},
        {"in.gpkg/wells", L"CENTER_POINT", "middle.shp", {"POINT (2 2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult run = centroids(c.input, c.output, c.point);
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.output);
        EXPECT_EQ(out.type, wkbPoint);
        EXPECT_EQ(out.fields, (std::vector<std::string>{"name", "num"}));
        ASSERT_EQ(out.features.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_TRUE(same_shape(out.features[i].wkt, c.expected[i])) << out.features[i].wkt;
            EXPECT_EQ(out.features[i].values.at("num"),
                      std::to_string(c.input == std::string("in.gpkg/wells") ? 7 : i + 1));
        }
    }
}

TEST_F(CentroidsTool, TheSourcePointMustSuitTheShapes)
{
    for (const wchar_t* point : {L"FROM_POINT", L"TO_POINT"}) {
        const RunResult run = centroids("parcels.shp", "out.gpkg/wrong", point);
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(L"Failed to execute (VelkorPro_Features2Centroids). Parameters are not valid."));
        EXPECT_TRUE(
            run.has_error(std::wstring(L"'") + point + L"' is not one of the choices CENTER_POINT or LABEL_POINT"))
            << run;
    }
    EXPECT_FALSE(centroids("in.gpkg/wells", "out.gpkg/wrong", L"LABEL_POINT").succeeded);
    EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/wrong"));
}

TEST_F(CentroidsTool, BadInputsFailWithTheirMessages)
{
    write_layer(dir_.path(), {"points.shp", wkbPoint, attributes, {{"POINT (1 1)", "p", "1"}}});
    write_layer(dir_.path(), {"in.gdb/none", wkbPolygon, attributes, {}});
    struct Case {
        const char* input;
        const char* output;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"missing.shp", "out.gpkg/a", L"Input Features: Dataset '"},
        {"points.shp", "out.gpkg/b", L"holds Point features; expected Multipoint, Polyline or Polygon"},
        {"parcels.shp", "nowhere/c.shp", L"Output Feature Class: Invalid dataset name '"},
    };
    for (const auto& c : cases) {
        const RunResult run = centroids(c.input, c.output);
        EXPECT_FALSE(run.succeeded) << c.input;
        EXPECT_TRUE(run.has_error(c.error)) << run;
    }
    // An empty input makes an empty output.
    ASSERT_TRUE(centroids("in.gdb/none", "out.gpkg/none").succeeded);
    EXPECT_TRUE(read_layer(dir_.path(), "out.gpkg/none").features.empty());
}

// A feature without a shape has no point to give: its row is written with
// its attributes and no shape, and one warning counts such rows and says
// why, instead of a warning about an error value.
TEST_F(CentroidsTool, FeaturesWithoutAShapeAreKeptWithoutAPointAndCounted)
{
    const std::vector<std::vector<std::string>> polygons{
        {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "square", "1"}, {"", "none", "2"}, {"", "none", "3"}};
    write_layer(dir_.path(), {"holes.shp", wkbPolygon, attributes, polygons});
    write_layer(dir_.path(), {"in.gpkg/holes", wkbPolygon, attributes, polygons});
    for (const char* input : {"holes.shp", "in.gpkg/holes"}) {
        SCOPED_TRACE(input);
        const std::string output = std::string("out.gpkg/points_") + (input[0] == 'h' ? "shp" : "gpkg");
        const RunResult run = centroids(input, output);
        ASSERT_TRUE(run.succeeded) << run;
        EXPECT_EQ(run.warnings, std::vector<std::wstring>{L"2 feature(s) have no shape, so they have no centroid: "
                                                          L"they were written with their attributes and no shape."})
            << run;
        const LayerContents out = read_layer(dir_.path(), output);
        ASSERT_EQ(out.features.size(), 3u);
        EXPECT_TRUE(same_shape(out.features[0].wkt, "POINT (5 5)")) << out.features[0].wkt;
        for (std::size_t i : {1u, 2u})
            EXPECT_EQ(out.features[i].wkt, "") << i;
    }
}

TEST_F(CentroidsTool, AnExistingOutputIsReplacedOnlyWhenAllowedAndOnlyByACompleteOne)
{
    for (const char* output : {"out.gpkg/twice", "out.gdb/twice", "twice.shp"}) {
        SCOPED_TRACE(output);
        ASSERT_TRUE(centroids("in.gpkg/roads", output, L"FROM_POINT").succeeded);

        const RunResult refused = centroids("parcels.shp", output);
        EXPECT_FALSE(refused.succeeded);
        EXPECT_TRUE(refused.has_error(L"Output Feature Class: Dataset " +
                                      path(std::wstring(output, output + strlen(output))) + L" already exists"))
            << refused;
        EXPECT_EQ(read_layer(dir_.path(), output).features.size(), 2u);

        // Cancelled after the first row: the first output stays as it was.
        const RunResult cancelled = centroids("parcels.shp", output, {}, true, com::make<CancelAfter>(2));
        EXPECT_FALSE(cancelled.succeeded);
        EXPECT_TRUE(cancelled.has_error(L"Execution was cancelled by user")) << cancelled;
        const LayerContents kept = read_layer(dir_.path(), output);
        ASSERT_EQ(kept.features.size(), 2u);
        EXPECT_TRUE(same_shape(kept.features[0].wkt, "POINT (0 0)"));

        const RunResult replaced = centroids("parcels.shp", output, {}, true);
        EXPECT_TRUE(replaced.succeeded) << replaced;
        EXPECT_TRUE(replaced.has_warning(L"already exists")) << replaced;
        EXPECT_EQ(read_layer(dir_.path(), output).features.size(), 3u);
    }
    // Nothing of the set-aside or cancelled outputs is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().find("_old"), std::string::npos) << entry.path();
    GdalDatasetPtr geopackage(static_cast<GDALDataset*>(
        GDALOpenEx((dir_.path() / "out.gpkg").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    EXPECT_EQ(geopackage->GetLayerCount(), 1);
}

TEST_F(CentroidsTool, ACancelledRunIntoANewNameLeavesNoClassBehind)
{
    for (const char* container : {"out.gpkg", "out.gdb"}) {
        SCOPED_TRACE(container);
        ASSERT_TRUE(centroids("in.gpkg/roads", std::string(container) + "/first", L"FROM_POINT").succeeded);
        const std::string output = std::string(container) + "/fresh";
        const RunResult cancelled = centroids("parcels.shp", output, {}, false, com::make<CancelAfter>(2));
        EXPECT_TRUE(cancelled.has_error(L"Execution was cancelled by user")) << cancelled;
        GdalDatasetPtr opened(static_cast<GDALDataset*>(
            GDALOpenEx((dir_.path() / container).c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened->GetLayerCount(), 1);
        EXPECT_STREQ(opened->GetLayer(0)->GetName(), "first");
    }
}

}  // namespace
}  // namespace gp::test
