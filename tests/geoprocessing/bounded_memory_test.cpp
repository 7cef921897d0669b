// Runs whose memory follows the size of their largest shape: each runs in a
// child whose address space may grow only so far, as under `ulimit -v`.
#include <gtest/gtest.h>

#include <sstream>

#include "core/product.h"
#include "core/registry.h"
#include "operations/repair_bound_setting.h"
#include "platform/win/registry_api.h"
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

// Sets the bound on repairs for as long as it lives, then the default again.
class RingCrossingsSetting {
public:
    explicit RingCrossingsSetting(DWORD most) { write(most); }
    ~RingCrossingsSetting() { write(static_cast<DWORD>(velkor::default_most_ring_crossings)); }
    RingCrossingsSetting(const RingCrossingsSetting&) = delete;
    RingCrossingsSetting& operator=(const RingCrossingsSetting&) = delete;

private:
    static void write(DWORD most)
    {
        velkor::RegistryWrite(HKEY_CURRENT_USER, velkor::general_key())
            .write_dword(velkor::most_ring_crossings_setting, most);
    }
};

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
        // 2,374 crossings: below the default bound, above 1,000.
        write_layer(dir_.path(), {"in.gpkg/few_squares", wkbMultiPolygon, {}, {{nested_squares(40)}}, utm33});
        write_layer(dir_.path(),
                    {"in.gpkg/area", wkbPolygon, {}, {{"POLYGON ((-50 -50,-50 0,0 0,0 -50,-50 -50))"}}, utm33});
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

TEST_F(BoundedMemory, RingsThatCrossTooOftenAreNotRepairedAndTheRunNamesTheFeature)
{
    // Noding 250 squares whose holes cross them (93,584 crossings) took
    // 11 s and 250 MB, and 4 GB before the repair was reworked.
    const auto [report, ended] = faults::test::report_of_child(
        [&] {
            const RunResult run = run_tool(L"Multipart2Singlepart", {{L"in_features", at("in.gpkg/squares")},
                                                                    {L"out_feature_class", at("out.gpkg/parts")}});
            if (run.succeeded)
                return std::string("run succeeded");
            if (layer_exists(dir_.path(), "out.gpkg/parts"))
                return std::string("output left behind");
            if (run.errors.empty())
                return std::string("no error");
            return std::string(run.errors.front().begin(), run.errors.front().end());
        },
        growing_by(64));
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_EQ(report,
              "Feature 1 of 'squares' cannot be repaired: its rings cross each other more than 20000 times, the most "
              "the setting MostRingCrossings (under General) allows.");
}

// The bound is the user's setting, whichever input of an overlay holds the
// shape; below it the shape is repaired as before.
TEST_F(BoundedMemory, TheRepairBoundIsTheSettingInEveryInputOfTheTools)
{
    struct Case {
        const wchar_t* tool;
        const char* input;
        std::vector<ParameterText> more;
    };
    const Case cases[] = {
        {L"Multipart2Singlepart", "in.gpkg/few_squares", {}},
        {L"Identity", "in.gpkg/few_squares", {{L"identity_features", at("in.gpkg/area")}}},
        {L"Identity", "in.gpkg/area", {{L"identity_features", at("in.gpkg/few_squares")}}},
        {L"EraseFeatures", "in.gpkg/area", {{L"erase_features", at("in.gpkg/few_squares")}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.tool, c.tool + wcslen(c.tool)) + " " + c.input);
        std::vector<ParameterText> values{{L"in_features", at(c.input)}};
        values.insert(values.end(), c.more.begin(), c.more.end());
        const auto run_into = [&](const std::string& output) {
            std::vector<ParameterText> with_output = values;
            with_output.push_back({L"out_feature_class", path(std::wstring(output.begin(), output.end()))});
            return run_tool(c.tool, with_output);
        };
        const RunResult repaired = run_into("out.gpkg/repaired" + std::to_string(i));
        EXPECT_TRUE(repaired.succeeded) << repaired;
        const RingCrossingsSetting setting(1000);
        const RunResult refused = run_into("out.gpkg/refused" + std::to_string(i));
        EXPECT_FALSE(refused.succeeded) << refused;
        EXPECT_TRUE(refused.has_error(L"Feature 1 of 'few_squares' cannot be repaired: its rings cross each other "
                                      L"more than 1000 times, the most the setting MostRingCrossings"))
            << refused;
        EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/refused" + std::to_string(i)));
    }
}

}  // namespace
}  // namespace gp::test
