// Runs whose memory follows the size of their largest shape: each runs in a
// child whose address space may grow only so far, as under `ulimit -v`.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/faults/faulty_child.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

constexpr int utm33 = 32633;
constexpr unsigned long megabyte = 1024ul * 1024ul;

// A child that may grow by `megabytes` beyond what it holds at the fork.
faults::test::ChildSetup growing_by(unsigned long megabytes)
{
    faults::test::ChildSetup setup;
    setup.memory_growth_limit = megabytes * megabyte;
    return setup;
}

// `count` squares about the origin, of half-sides 1 to count, each with a
// hole of half its side centred on its east side: every square overlaps the
// ones inside it and every hole crosses its square, so the multipolygon is
// far from valid.
std::string nested_squares(int count)
{
    std::ostringstream text;
    text << "MULTIPOLYGON (";
    for (int k = 1; k <= count; ++k) {
        const double o = k, h = k / 2.0, w = k - h, e = k + h;
        text << (k > 1 ? "," : "") << "((" << -o << ' ' << -o << ',' << -o << ' ' << o << ',' << o << ' ' << o << ','
             << o << ' ' << -o << ',' << -o << ' ' << -o << "),(" << w << ' ' << -h << ',' << e << ' ' << -h << ','
             << e << ' ' << h << ',' << w << ' ' << h << ',' << w << ' ' << -h << "))";
    }
    text << ")";
    return text.str();
}

// A straight line of `count` vertices, one unit apart.
std::string long_line(int count)
{
    std::ostringstream text;
    text << "LINESTRING (";
    for (int i = 0; i < count; ++i)
        text << (i ? "," : "") << i << " 0";
    text << ")";
    return text.str();
}

class BoundedMemory : public ToolFixture {
protected:
    void SetUp() override
    {
        write_layer(dir_.path(), {"in.gpkg/squares", wkbMultiPolygon, {}, {{nested_squares(250)}}, utm33});
        create_container(dir_.path(), "out.gpkg");
    }

    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }
};

TEST_F(BoundedMemory, TheConvexHullOfOverlappingPolygonsTakesTheirVerticesOnly)
{
    // The hull needs the squares' 2,500 vertices, not their repair and
    // merge (whose time grew with the square of their count; see
    // bench/hull_nested_squares.sh).
    const auto [report, ended] = faults::test::report_of_child(
        [&] {
            const RunResult run = run_tool(
                L"ConvexHull", {{L"in_features", at("in.gpkg/squares")}, {L"out_feature_class", at("out.gpkg/hull")}});
            if (!run.succeeded)
                return std::string("run failed");
            const LayerContents out = read_layer(dir_.path(), "out.gpkg/hull");
            if (out.features.size() != 1)
                return std::string("rows: ") + std::to_string(out.features.size());
            return out.features[0].wkt;
        },
        growing_by(128));
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_TRUE(same_shape(report, "POLYGON ((-250 -250,-250 250,250 250,375 125,375 -125,250 -250,-250 -250))"))
        << report;
}

TEST_F(BoundedMemory, PointsOfALongLineAreMadeAsTheyAreWritten)
{
    // All points of the line made before the first was written took many
    // times the line itself.
    constexpr int vertices = 1'000'000;
    write_layer(dir_.path(), {"line.shp", wkbLineString, {}, {{long_line(vertices)}}, utm33});
    struct Case {
        std::vector<ParameterText> values;
        std::size_t points;
    };
    const Case cases[] = {
        {{}, vertices},
        {{{L"interval", L"2"}}, vertices / 2},
    };
    const wchar_t* tools[] = {L"Features2Points", L"Features2EquidistantPoints_FixedInterval"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string output = "points" + std::to_string(i) + ".shp";
        const auto [report, ended] = faults::test::report_of_child(
            [&] {
                std::vector<ParameterText> values{
                    {L"in_features", at("line.shp")},
                    {L"out_feature_class", path(std::wstring(output.begin(), output.end()))}};
                values.insert(values.end(), cases[i].values.begin(), cases[i].values.end());
                const RunResult run = run_tool(tools[i], values);
                if (!run.succeeded)
                    return std::string("run failed");
                // Counted without reading the rows, which would take more
                // than the run.
                GdalDatasetPtr points(static_cast<GDALDataset*>(GDALOpenEx(
                    (dir_.path() / output).c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
                return points ? std::to_string(points->GetLayer(0)->GetFeatureCount()) : std::string("no output");
            },
            growing_by(160));
        EXPECT_EQ(ended.exit_code, 0) << ended.err;
        EXPECT_EQ(report, std::to_string(cases[i].points));
    }
}

}  // namespace
}  // namespace gp::test
