// Convex Hull Multiple: one hull around the features of several inputs.
#include <gtest/gtest.h>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// EPSG codes: UTM zone 33 north, in metres, and WGS 84 longitude and latitude, in degrees.
constexpr int utm33 = 32633;
constexpr int wgs84 = 4326;

class MultiLayerConvexHull : public ToolFixture {
protected:
    void SetUp() override
    {
        // The point (5, 5) lies inside the other four and must not become a vertex of the hull.
        write_layer(dir_.path(),
                    {"corners.shp",
                     wkbPoint,
                     {{"name", OFTString}},
                     {{"POINT (0 0)", "a"},
                      {"POINT (10 0)", "b"},
                      {"POINT (10 10)", "c"},
                      {"POINT (0 10)", "d"},
                      {"POINT (5 5)", "e"}},
                     utm33});
        write_layer(dir_.path(), {"lines.gdb/lines", wkbLineString, {}, {{"LINESTRING (20 0,20 10)"}}, utm33});
        write_layer(dir_.path(),
                    {"degrees.gpkg/square",
                     wkbPoint,
                     {},
                     {{"POINT (0 0)"}, {"POINT (1 0)"}, {"POINT (1 1)"}, {"POINT (0 1)"}},
                     wgs84});
        // Longitude 15 on the equator is (500000, 0) in zone 33.
        write_layer(dir_.path(), {"meridian.gpkg/point", wkbPoint, {}, {{"POINT (15 0)"}}, wgs84});
        // Three corners of a 100 metre square. The fourth, (500000, 0), comes from the meridian
        // point once it is projected.
        write_layer(
            dir_.path(),
            {"near.shp", wkbPoint, {}, {{"POINT (500000 100)"}, {"POINT (500100 100)"}, {"POINT (500100 0)"}}, utm33});
        write_layer(dir_.path(), {"single.shp", wkbPoint, {}, {{"POINT (3 4)"}}, utm33});
        // Three points on one line, with the middle one last, so the hull has a length of 10 and
        // no area.
        write_layer(dir_.path(),
                    {"row.shp", wkbPoint, {}, {{"POINT (0 0)"}, {"POINT (10 0)"}, {"POINT (5 0)"}}, utm33});
        write_layer(dir_.path(), {"empty.gdb/none", wkbPoint, {}, {}, utm33});
        // Outputs inside a container need it to exist beforehand; the shapefile outputs are made
        // straight in the folder.
        for (const char* container : {"out.gpkg", "out.gdb", "point.gpkg", "circle.gdb"})
            create_container(dir_.path(), container);
    }

    // `inputs` holds layer paths parted by semicolons. Each is made a full path on its own, and
    // the results are joined with semicolons again for the tool.
    RunResult hull(const std::string& inputs, const std::string& output, const std::wstring& buffer = {})
    {
        std::wstring list;
        for (std::size_t start = 0; start <= inputs.size();) {
            // find() gives npos after the last semicolon, and min() turns that into the end of the
            // text. For "corners.shp;lines.gdb/lines" the pieces are 0 to 11 and 12 to 27; start
            // then becomes 28, past the size of 27, and the loop ends.
            const std::size_t end = std::min(inputs.find(';', start), inputs.size());
            list += (list.empty() ? L"" : L";") + path(std::wstring(inputs.begin() + start, inputs.begin() + end));
            start = end + 1;
        }
        std::vector<ParameterText> texts{{L"in_features", list},
                                         {L"out_feature_class", path(std::wstring(output.begin(), output.end()))}};
        // An empty size leaves the parameter out of the call instead of passing an empty text.
        if (!buffer.empty())
            texts.push_back({L"buffer_size", buffer});
        return run_tool(L"MultiLayerConvexHull", texts);
    }
};

TEST_F(MultiLayerConvexHull, OneHullAroundAllInputs)
{
    struct Case {
        const char* inputs;
        const char* output;
        const wchar_t* buffer;
        const char* expected;
        int epsg;
    };
    // In the second case the line at x = 20 widens the square of the first, and the corners at x =
    // 10 vanish because they now lie on the hull's edges.
    const Case cases[] = {
        {"corners.shp", "out.gpkg/hull", L"", "POLYGON ((0 0,10 0,10 10,0 10,0 0))", utm33},
        {"corners.shp;lines.gdb/lines", "out.gdb/hull", L"", "POLYGON ((0 0,20 0,20 10,0 10,0 0))", utm33},
        // The geographic point is projected into the last input's system.
        {"meridian.gpkg/point;near.shp", "both.shp", L"",
         "POLYGON ((500000 0,500100 0,500100 100,500000 100,500000 0))", utm33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult run = hull(c.inputs, c.output, c.buffer);
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.output);
        EXPECT_EQ(out.type, wkbPolygon);
        EXPECT_EQ(out.epsg, c.epsg);
        ASSERT_EQ(out.features.size(), 1u);
        // Compares areas of difference, not vertex lists, so the ring may start anywhere and run
        // either way. The 1e-3 leaves room for rounding in the projected point.
        EXPECT_TRUE(same_shape(out.features[0].wkt, c.expected, 1e-3)) << out.features[0].wkt;
    }
}

TEST_F(MultiLayerConvexHull, TheBufferSizeIsConvertedIntoTheDatasUnits)
{
    // 100 metres are about 0.000898 degrees: a unit square grows by its
    // perimeter times that, not by 100 degrees.
    ASSERT_TRUE(hull("degrees.gpkg/square", "grown.shp", L"100 Meters").succeeded);
    const LayerContents out = read_layer(dir_.path(), "grown.shp");
    ASSERT_EQ(out.features.size(), 1u);
    // 4 * 0.000898 adds about 0.0036. The rounded corners add only pi * 0.000898², about
    // 0.0000025, far below the tolerance, whereas a buffer of 100 degrees would give an area above
    // 31000.
    EXPECT_NEAR(area_of(out.features[0].wkt), 1.0 + 4 * 0.000898, 0.00005);
}

TEST_F(MultiLayerConvexHull, AHullWithoutAreaNeedsABuffer)
{
    struct Case {
        const char* input;
        const char* output;
        const wchar_t* buffer;
        const wchar_t* error;  // empty: the buffered hull is stored
        double area;
    };
    const wchar_t* no_area = L"The hull of the input features is a point or a line, not an area; give a buffer size";
    // Empty input is tried with and without a buffer, since a buffer cannot help where there is no
    // vertex. Both use none.shp, as the first refusal must leave no file.
    const Case cases[] = {
        {"single.shp", "point.gpkg/hull", L"", no_area, 0},
        {"row.shp", "line.shp", L"", no_area, 0},
        {"empty.gdb/none", "none.shp", L"", L"The input features have no vertices, so they have no hull.", 0},
        {"empty.gdb/none", "none.shp", L"1 Meters", L"The input features have no vertices, so they have no hull.", 0},
        // A circle of radius 1, and a 10 by 2 band with round ends.
        {"single.shp", "circle.gdb/hull", L"1 Meters", L"", 3.14},
        {"row.shp", "band.shp", L"1 Meters", L"", 20 + 3.14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult run = hull(c.input, c.output, c.buffer);
        // Tests the first character: an empty text marks a case that must succeed.
        if (*c.error) {
            EXPECT_FALSE(run.succeeded);
            EXPECT_TRUE(run.has_error(c.error)) << run;
            EXPECT_FALSE(layer_exists(dir_.path(), c.output));
            continue;
        }
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.output);
        ASSERT_EQ(out.features.size(), 1u);
        // Expected are pi for the circle and 10 * 2 + pi for the band. The 0.05 covers the rounded
        // 3.14 and the little area lost where arcs are drawn as straight segments.
        EXPECT_NEAR(area_of(out.features[0].wkt), c.area, 0.05);
    }
}

}  // namespace
}  // namespace gp::test
