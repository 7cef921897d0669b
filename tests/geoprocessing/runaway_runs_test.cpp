// Runs that would not end: refused before they start when their values or
// shapes would make them endless, and stopped soon after a cancel when they
// are long.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <sstream>

#include "tests/geoprocessing/cancel_at_time.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

using namespace std::chrono_literals;

// The EPSG code of a UTM zone whose unit is the metre, so an interval given in Meters has the same
// size in coordinate units.
constexpr int utm33 = 32633;

// A star of `count` vertices whose points alternate between two radii: a
// valid polygon that keeps GEOS's validity test and overlay busy for minutes.
std::string spiky_polygon(int count)
{
    // Vertices at even indexes lie 1000 from the origin and those at odd indexes 100, so each edge
    // runs between the two radii.
    std::ostringstream text;
    text.precision(10);
    text << "POLYGON ((";
    for (int i = 0; i <= count; ++i) {
        // The modulo gives the last vertex, at index count, the angle of the first, so that both
        // are written with the same digits and the ring closes exactly. Without it the sine of a
        // full turn would come out as a tiny number other than zero.
        const double angle = 2.0 * M_PI * (i % count) / count;
        // The radius follows the plain index, so count must be even: with 200000 the closing
        // vertex gets radius 1000 as vertex 0 does, while an odd count would end at 100 and leave
        // the ring open.
        const double radius = i % 2 ? 100.0 : 1000.0;
        text << (i ? "," : "") << radius * std::cos(angle) << ' ' << radius * std::sin(angle);
    }
    text << "))";
    return text.str();
}

// A straight line of `count` vertices along 1000 units of X.
std::string long_line(int count)
{
    std::ostringstream text;
    // With 100000 vertices the step is about 0.0100001, which the stream's default of six
    // significant digits would round unevenly along the line.
    text.precision(10);
    text << "LINESTRING (";
    // Dividing by count - 1 puts the last vertex at 1000: three vertices get X 0, 500 and 1000.
    // The count must be at least 2, as 1 would divide zero by zero.
    for (int i = 0; i < count; ++i)
        text << (i ? "," : "") << 1000.0 * i / (count - 1) << " 0";
    text << ")";
    return text.str();
}

// A line whose second vertex lies at infinity, which WKT cannot say.
void write_endless_line(const std::filesystem::path& container)
{
    GdalDatasetPtr dataset = open_or_create(container);
    ASSERT_TRUE(dataset);
    OGRLayer* layer = dataset->CreateLayer("endless", nullptr, wkbLineString, nullptr);
    ASSERT_TRUE(layer);
    OGRFeature feature(layer->GetLayerDefn());
    auto line = std::make_unique<OGRLineString>();
    line->addPoint(0.0, 0.0);
    line->addPoint(HUGE_VAL, 0.0);
    // SetGeometryDirectly takes ownership of the line, so the unique_ptr has to let go of it here
    // or it would be deleted twice.
    feature.SetGeometryDirectly(line.release());
    // GDAL's GeoPackage writer cannot store an infinite extent and says so;
    // the feature itself is kept.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // The result is only stored here and checked once the handler is popped. A failing ASSERT
    // returns at once and would leave GDAL's errors silenced for the tests that follow.
    const OGRErr created = layer->CreateFeature(&feature);
    // The dataset is closed while the quiet handler is still in place, so what GDAL reports when
    // it finishes the file is silenced too.
    dataset.reset();
    CPLPopErrorHandler();
    ASSERT_EQ(created, OGRERR_NONE);
}

// Supplies one ordinary line and two that no interval can divide sensibly, with a container for
// the outputs. Tests add heavier layers themselves, so the quick ones don't pay for them.
class RunawayRuns : public ToolFixture {
protected:
    void SetUp() override
    {
        write_layer(dir_.path(), {"in.gpkg/road", wkbLineString, {}, {{"LINESTRING (0 0,1000 0)"}}, utm33});
        // 1e300 is a finite number, so a test for infinity alone lets it through; it takes a limit
        // on magnitude to refuse it.
        write_layer(dir_.path(), {"in.gpkg/far", wkbLineString, {}, {{"LINESTRING (0 0,1e300 0)"}}, utm33});
        write_endless_line(dir_.path() / "in.gpkg");
        create_container(dir_.path(), "out.gpkg");
    }

    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }

    // The run in a thread of its own, so that a hang fails the test instead
    // of stopping it.
    RunResult run_watched(const std::wstring& name, const std::vector<ParameterText>& texts, ITrackCancel* cancel)
    {
        // The lambda holds the arguments by reference. That works because this function leaves
        // only after the run has ended, or ends the process.
        auto run = std::async(std::launch::async, [&] { return run_tool(name, texts, false, cancel); });
        if (run.wait_for(60s) != std::future_status::ready) {
            ADD_FAILURE() << "the run did not end within a minute of its cancel";
            // The destructor of a future from std::async waits for its thread, so returning or
            // throwing here would hang along with the run. quick_exit ends the whole process
            // without running destructors, which also drops the tests still to come.
            std::quick_exit(1);
        }
        // An exception thrown by the run is thrown again here, in the test's own thread.
        return run.get();
    }
};

TEST_F(RunawayRuns, CountsAndIntervalsThatCouldNotFinishAreRefusedBeforeTheRun)
{
    const std::wstring equal = L"Split polylines into equal segments";
    const std::wstring length = L"Split polylines into specified segments";
    struct Refusal {
        std::vector<ParameterText> values;
        const wchar_t* error;
    };
    // Zero, a negative count, one and a missing count share a message because the lowest count is
    // 2. The largest 32-bit integer passes that check and meets the upper limit instead. An
    // interval must be above zero, so both 0 and a negative one are refused.
    const Refusal refusals[] = {
        {{{L"split_method", equal}, {L"seg_count", L"0"}},
         L"Segments Count: Wrong segments count. Must be at least 2 segments."},
        {{{L"split_method", equal}, {L"seg_count", L"-3"}},
         L"Segments Count: Wrong segments count. Must be at least 2 segments."},
        {{{L"split_method", equal}}, L"Segments Count: Wrong segments count. Must be at least 2 segments."},
        {{{L"split_method", equal}, {L"seg_count", L"1"}},
         L"Segments Count: Wrong segments count. Must be at least 2 segments."},
        {{{L"split_method", equal}, {L"seg_count", L"2147483647"}},
         L"Segments Count: The segments count must be at most 1000000"},
        {{{L"split_method", length}, {L"interval", L"0"}}, L"Interval: Interval length must be above zero."},
        {{{L"split_method", length}, {L"interval", L"-1"}}, L"Interval: Interval length must be above zero."},
    };
    for (const auto& r : refusals) {
        std::vector<ParameterText> values{{L"in_features", at("in.gpkg/road")},
                                          {L"out_feature_class", at("out.gpkg/pieces")}};
        values.insert(values.end(), r.values.begin(), r.values.end());
        const RunResult run = run_tool(L"SplitPolylines", values);
        EXPECT_FALSE(run.succeeded) << r.error;
        EXPECT_TRUE(run.has_error(r.error)) << run;
        // No case may create the layer, which is also why they can all use one output name.
        EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/pieces"));
    }
    // The counts and lengths at the edges still run.
    const RunResult two = run_tool(L"SplitPolylines",
                                   {{L"in_features", at("in.gpkg/road")},
                                    {L"out_feature_class", at("out.gpkg/halves")},
                                    {L"split_method", equal},
                                    {L"seg_count", L"2"}});
    // Two is the lowest count accepted, and the single input line gives exactly two features.
    EXPECT_TRUE(two.succeeded) << two;
    EXPECT_EQ(read_layer(dir_.path(), "out.gpkg/halves").features.size(), 2u);
}

TEST_F(RunawayRuns, FeaturesThatWouldGiveTooManyPointsOrPiecesStopTheRunNamingTheInterval)
{
    struct Case {
        const wchar_t* tool;
        const char* input;
        std::vector<ParameterText> values;
        const wchar_t* error;
    };
    // The values here are acceptable in themselves and fail only against a feature. The road is
    // 1000 long, so 1e-12 would give 1e15 pieces, far above 1000000. The other two lines are
    // refused for their coordinates whatever the value: even 10 equal segments, a small count,
    // can't be cut from a line reaching 1e300.
    const Case cases[] = {
        {L"Features2EquidistantPoints_FixedInterval",
         "in.gpkg/road",
         {{L"interval", L"1e-12 Meters"}},
         L"Feature 1: an interval of 1e-12 would give more than 1000000 points or pieces; choose a larger interval"},
        {L"Features2EquidistantPoints_FixedInterval",
         "in.gpkg/far",
         {{L"interval", L"10 Meters"}},
         L"Feature 1 has a coordinate that is not a finite number or lies beyond 1e15"},
        {L"Features2EquidistantPoints_FixedInterval",
         "in.gpkg/endless",
         {{L"interval", L"10"}},
         L"Feature 1 has a coordinate that is not a finite number or lies beyond 1e15"},
        {L"SplitPolylines",
         "in.gpkg/endless",
         {{L"split_method", L"Split polylines into specified segments"}, {L"interval", L"10"}},
         L"Feature 1 has a coordinate that is not a finite number or lies beyond 1e15"},
        {L"SplitPolylines",
         "in.gpkg/road",
         {{L"split_method", L"Split polylines into specified segments"}, {L"interval", L"1e-12"}},
         L"Feature 1: an interval of 1e-12 would give more than 1000000 points or pieces"},
        {L"SplitPolylines",
         "in.gpkg/far",
         {{L"split_method", L"Split polylines into specified segments"}, {L"interval", L"10"}},
         L"Feature 1 has a coordinate that is not a finite number or lies beyond 1e15"},
        {L"SplitPolylines",
         "in.gpkg/far",
         {{L"split_method", L"Split polylines into equal segments"}, {L"seg_count", L"10"}},
         L"Feature 1 has a coordinate that is not a finite number or lies beyond 1e15"},
    };
    for (const auto& c : cases) {
        std::vector<ParameterText> values{{L"in_features", at(c.input)},
                                          {L"out_feature_class", at("out.gpkg/refused")}};
        values.insert(values.end(), c.values.begin(), c.values.end());
        // Nothing cancels this tracker, so the run has to end by its own refusal; the watch is
        // there in case it starts to divide the line instead.
        const RunResult run = run_watched(c.tool, values, com::make<CancelTracker>());
        EXPECT_FALSE(run.succeeded) << c.error;
        EXPECT_TRUE(run.has_error(c.error)) << run;
        EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/refused")) << "the output is left behind";
    }
}

TEST_F(RunawayRuns, LongRunsEndSoonAfterACancel)
{
    // Each of these runs for minutes when left alone.
    write_layer(dir_.path(), {"in.gpkg/star", wkbPolygon, {}, {{spiky_polygon(200'000)}}, utm33});
    // The sides of the box lie between 500 and about 707 from the origin, between the star's radii
    // of 100 and 1000. Every one of the star's 200000 edges therefore crosses the outline, which
    // gives the overlay at least as many intersections to find.
    write_layer(
        dir_.path(),
        {"in.gpkg/box", wkbPolygon, {}, {{"POLYGON ((-500 -500,-500 500,500 500,500 -500,-500 -500))"}}, utm33});
    // Cut into 1000000 segments, the highest count allowed, this line would give pieces 0.001
    // long, so the run is heavy though its value is valid.
    write_layer(dir_.path(), {"in.gpkg/dense", wkbLineString, {}, {{long_line(100'000)}}, utm33});
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> values;
    };
    const Case cases[] = {
        {L"EraseFeatures", {{L"in_features", at("in.gpkg/star")}, {L"erase_features", at("in.gpkg/box")}}},
        {L"Identity", {{L"in_features", at("in.gpkg/star")}, {L"identity_features", at("in.gpkg/box")}}},
        {L"UpdatePolygonFeatures", {{L"in_features", at("in.gpkg/star")}, {L"update_features", at("in.gpkg/box")}}},
        {L"Polygons2Polylines", {{L"in_features", at("in.gpkg/star")}}},
        {L"SplitPolylines",
         {{L"in_features", at("in.gpkg/dense")},
          {L"split_method", L"Split polylines into equal segments"},
          {L"seg_count", L"1000000"}}},
    };
    for (const auto& c : cases) {
        std::vector<ParameterText> values = c.values;
        values.push_back({L"out_feature_class", at("out.gpkg/stopped")});
        const RunResult run = run_watched(c.tool, values, com::make<CancelAtTime>(1s));
        // The exact code is checked, not just failure, so a run that stops for another reason
        // doesn't pass as cancelled.
        EXPECT_EQ(run.result, E_ABORT) << run;
        EXPECT_TRUE(run.has_error(L"Execution was cancelled by user")) << run;
        EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/stopped")) << "the output is left behind";
    }
}

}  // namespace
}  // namespace gp::test
