// Runs whose memory follows the size of their largest shape: each runs in a
// child whose address space may grow only so far, as under `ulimit -v`.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/product.h"
#include "core/registry.h"
#include "operations/repair_bound_setting.h"
#include "platform/win/registry_api.h"
#include "tests/faults/faulty_child.h"
#include "tests/geoprocessing/nested_squares.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"
#include "tests/support/sanitized_build.h"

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

// Sets the bound on repairs, as stored bytes of any type, for as long as it
// lives, then the default again.
class RingCrossingsSetting {
public:
    explicit RingCrossingsSetting(DWORD most) { write(REG_DWORD, dword_bytes(most)); }
    RingCrossingsSetting(DWORD type, const std::vector<BYTE>& data) { write(type, data); }
    ~RingCrossingsSetting() { write(REG_DWORD, dword_bytes(static_cast<DWORD>(velkor::default_most_ring_crossings))); }
    RingCrossingsSetting(const RingCrossingsSetting&) = delete;
    RingCrossingsSetting& operator=(const RingCrossingsSetting&) = delete;

    static std::vector<BYTE> dword_bytes(DWORD value)
    {
        return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    }

private:
    static void write(DWORD type, const std::vector<BYTE>& data)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, velkor::general_key().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, velkor::most_ring_crossings_setting, 0, type, data.data(),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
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

TEST_F(BoundedMemory, PiecesOfALongLineSplitAtItsVerticesAreMadeAsTheyAreWritten)
{
    // All pieces made before the first was written held about 600 bytes a
    // piece, many times the line itself.
    constexpr int vertices = 1'000'000;
    write_layer(dir_.path(), {"line.shp", wkbLineString, {}, {{long_line(vertices)}}, utm33});
    const auto [report, ended] = faults::test::report_of_child(
        [&] {
            const RunResult run =
                run_tool(L"SplitPolylines", {{L"in_features", at("line.shp")}, {L"out_feature_class", at("pieces.shp")}});
            if (!run.succeeded)
                return std::string("run failed");
            GdalDatasetPtr pieces(static_cast<GDALDataset*>(GDALOpenEx(
                (dir_.path() / "pieces.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
            return pieces ? std::to_string(pieces->GetLayer(0)->GetFeatureCount()) : std::string("no output");
        },
        growing_by(160));
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_EQ(report, std::to_string(vertices - 1));
}

TEST_F(BoundedMemory, ToolsThatReworkALongLineTakeAtMost300BytesAVertex)
{
    // The default bound on one shape's vertices times this is what the
    // README promises a run takes at most.
    constexpr int vertices = 1'000'000;
    write_layer(dir_.path(), {"line.shp", wkbLineString, {}, {{long_line(vertices)}}, utm33});
    write_layer(dir_.path(), {"in.gpkg/line", wkbLineString, {}, {{long_line(vertices)}}, utm33});
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> values;
    };
    const Case cases[] = {
        {L"Multipart2Singlepart", {{L"in_features", at("line.shp")}}},
        {L"SmoothPolylines", {{L"in_features", at("in.gpkg/line")}}},
        {L"EraseFeatures", {{L"in_features", at("line.shp")}, {L"erase_features", at("in.gpkg/area")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool, c.tool + wcslen(c.tool)));
        const auto [report, ended] = faults::test::report_of_child(
            [&] {
                std::vector<ParameterText> values = c.values;
                const std::wstring output = L"out.gpkg/" + std::wstring(c.tool);
                values.push_back({L"out_feature_class", path(output)});
                const RunResult run = run_tool(c.tool, values);
                std::string report = run.succeeded ? "done" : "run failed:";
                for (const std::wstring& error : run.errors)
                    report += " " + std::string(error.begin(), error.end());
                return report;
            },
            growing_by(300 * vertices / megabyte));
        EXPECT_EQ(ended.exit_code, 0) << ended.err;
        EXPECT_EQ(report, "done");
    }
}

TEST_F(BoundedMemory, ARunThatRunsOutOfMemorySaysSo)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the sanitizers' allocator ends the process when memory runs out, before the run can say so";
    // The allocator's own words ("std::bad_alloc") or a full disk were
    // named before.
    constexpr int vertices = 1'000'000;
    write_layer(dir_.path(), {"line.shp", wkbLineString, {}, {{long_line(vertices)}}, utm33});
    const wchar_t* tools[] = {L"SmoothPolylines", L"Multipart2Singlepart"};
    for (const wchar_t* tool : tools) {
        SCOPED_TRACE(std::string(tool, tool + wcslen(tool)));
        const auto [report, ended] = faults::test::report_of_child(
            [&] {
                const RunResult run =
                    run_tool(tool, {{L"in_features", at("line.shp")}, {L"out_feature_class", at("out.shp")}});
                if (run.succeeded)
                    return std::string("run succeeded");
                std::string errors;
                for (const std::wstring& error : run.errors)
                    errors += std::string(error.begin(), error.end()) + "\n";
                return errors;
            },
            growing_by(24));
        EXPECT_EQ(ended.exit_code, 0) << ended.err;
        EXPECT_NE(report.find("not enough memory"), std::string::npos) << report;
        EXPECT_EQ(report.find("disk"), std::string::npos) << report;
        EXPECT_EQ(report.find("bad_alloc"), std::string::npos) << report;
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

// A setting that cannot be used as stored is named with the bound used
// instead, and a setting that lifts the bound is named too, once a run.
TEST_F(BoundedMemory, ASettingThatIsNotABoundIsNamedWithTheBoundUsed)
{
    const auto utf16 = [](const std::wstring& value) {
        std::vector<BYTE> bytes;
        for (wchar_t c : value + L'\0') {
            bytes.push_back(BYTE(c));
            bytes.push_back(BYTE(c >> 8));
        }
        return bytes;
    };
    const std::wstring unusable = L"The setting MostRingCrossings (under General) holds ";
    const std::wstring used = L", which is not a DWORD count of crossings; 20000 is used instead.";
    struct Case {
        DWORD type;
        std::vector<BYTE> data;
        std::wstring warning;
    };
    const Case cases[] = {
        {REG_SZ, utf16(L"-1"), unusable + L"\"-1\"" + used},
        {REG_SZ, utf16(L"20000abc"), unusable + L"\"20000abc\"" + used},
        {REG_BINARY, {0x01}, unusable + L"hex:01" + used},
        {REG_QWORD, {0xe8, 0x03, 0, 0, 0, 0, 0, 0}, unusable + L"hex(11):e8,03,00,00,00,00,00,00" + used},
        {REG_DWORD, {0xe8, 0x03}, unusable + L"hex(4):e8,03" + used},
        {REG_DWORD, RingCrossingsSetting::dword_bytes(0xFFFFFFFF),
         L"The setting MostRingCrossings (under General) is 4294967295, so repairs are not bounded"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const RingCrossingsSetting setting(c.type, c.data);
        // Erase reads the bound for its erase area and again for its run.
        const std::string erased = "out.gpkg/erased" + std::to_string(i);
        const RunResult run = run_tool(L"EraseFeatures",
                                       {{L"in_features", at("in.gpkg/area")},
                                        {L"erase_features", at("in.gpkg/few_squares")},
                                        {L"out_feature_class", path(std::wstring(erased.begin(), erased.end()))}});
        EXPECT_TRUE(run.succeeded) << run;
        EXPECT_EQ(std::count_if(run.warnings.begin(), run.warnings.end(),
                                [&](const std::wstring& w) { return w.find(c.warning) != std::wstring::npos; }),
                  1)
            << run;
    }
    // A bound stored as it should be is used without a word.
    const RingCrossingsSetting setting(1000);
    const RunResult refused =
        run_tool(L"Multipart2Singlepart",
                 {{L"in_features", at("in.gpkg/few_squares")}, {L"out_feature_class", at("out.gpkg/refused")}});
    EXPECT_TRUE(refused.has_error(L"more than 1000 times")) << refused;
    EXPECT_TRUE(refused.warnings.empty()) << refused;
}

}  // namespace
}  // namespace gp::test
