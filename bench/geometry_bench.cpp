// The geometry layer next to the same GEOS work done directly: Simplify,
// pairwise Union and point-in-polygon tests over 100,000 shapes. Each pair
// starts from the same coordinates and does the job a user of each would
// write: one GEOS context reused, the test area prepared once, results read
// back where our layer hands them back. After the runs it prints the ratio
// ours / GEOS per operation (medians of the repetitions).
//
// Wall time is noisy on a loaded machine; run with
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// and count instructions with bench/geometry_bench_instructions.sh.
#include <benchmark/benchmark.h>

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/geometry/geos_context.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/point.h"
#include "platform/geometry/polygon.h"

namespace {

constexpr int shape_count = 100000;
constexpr int vertices_per_shape = 16;

using geometry::PathData;
using geometry::Vertex;

// Closed rings of 16 vertices around random centres, in overlapping pairs,
// every other one counter-clockwise so that Simplify has rings to turn.
const std::vector<PathData>& rings()
{
    static const std::vector<PathData> made = [] {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> place(0.0, 1000.0), radius(1.0, 3.0);
        std::vector<PathData> result(shape_count);
        double cx = 0.0, cy = 0.0;
        for (int s = 0; s < shape_count; ++s) {
            // Pairs overlap: the second of each pair sits beside the first.
            if (s % 2 == 0) {
                cx = place(random);
                cy = place(random);
            } else {
                cx += 1.5;
            }
            auto& ring = result[s].vertices;
            for (int k = 0; k < vertices_per_shape; ++k) {
                const double angle = -2 * std::numbers::pi * k / vertices_per_shape;
                const double r = radius(random);
                ring.push_back(
                    {cx + r * std::cos(angle), cy + r * std::sin(angle), geometry::no_value, geometry::no_value});
            }
            if (s % 2 == 1)
                std::reverse(ring.begin(), ring.end());
            ring.push_back(ring.front());
        }
        return result;
    }();
    return made;
}

// A wavy disc of 1000 vertices over the whole area and the shapes' centres.
const PathData& test_area()
{
    static const PathData area = [] {
        PathData made;
        for (int k = 0; k < 1000; ++k) {
            const double angle = -2 * std::numbers::pi * k / 1000;
            const double r = 450 + 30 * std::sin(12 * angle);
            made.vertices.push_back({500 + r * std::cos(angle), 500 + r * std::sin(angle)});
        }
        made.vertices.push_back(made.vertices.front());
        return made;
    }();
    return area;
}

// The direct side's context: one for the whole run, as ours is one per thread.
GEOSContextHandle_t direct_context()
{
    static const GEOSContextHandle_t context = GEOS_init_r();
    return context;
}

IGeometryPtr our_polygon(const PathData& ring)
{
    auto polygon = com::make<Polygon>();
    polygon->add_part(ring);
    return IGeometryPtr(polygon.get());
}

GEOSCoordSequence* geos_sequence(GEOSContextHandle_t context, const PathData& ring)
{
    return GEOSCoordSeq_copyFromBuffer_r(context, &ring.vertices.front().x, static_cast<unsigned>(ring.vertices.size()),
                                         1, 1);
}

GEOSGeometry* geos_polygon(GEOSContextHandle_t context, GEOSCoordSequence* sequence)
{
    return GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, sequence), nullptr, 0);
}

bool has_repeated_vertices(const PathData& ring)
{
    for (std::size_t i = 1; i < ring.vertices.size(); ++i)
        if (ring.vertices[i].same_xy(ring.vertices[i - 1]))
            return true;
    return false;
}

// Turns a sequence end for end in place, before it becomes a ring.
void reverse_sequence(GEOSContextHandle_t context, GEOSCoordSequence* sequence)
{
    unsigned int size = 0;
    GEOSCoordSeq_getSize_r(context, sequence, &size);
    for (unsigned int i = 0, j = size - 1; i < j; ++i, --j) {
        double xi, yi, xj, yj;
        GEOSCoordSeq_getXY_r(context, sequence, i, &xi, &yi);
        GEOSCoordSeq_getXY_r(context, sequence, j, &xj, &yj);
        GEOSCoordSeq_setXY_r(context, sequence, i, xj, yj);
        GEOSCoordSeq_setXY_r(context, sequence, j, xi, yi);
    }
}

// Reads every ring of a GEOS result back, as our layer must.
std::size_t read_back(GEOSContextHandle_t context, const GEOSGeometry* geometry, std::vector<Vertex>& buffer)
{
    std::size_t total = 0;
    auto read_ring = [&](const GEOSGeometry* ring) {
        const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, ring);
        unsigned int size = 0;
        GEOSCoordSeq_getSize_r(context, sequence, &size);
        buffer.resize(size);
        if (size > 0)
            GEOSCoordSeq_copyToBuffer_r(context, sequence, &buffer.front().x, 1, 1);
        total += size;
    };
    const int count = GEOSGetNumGeometries_r(context, geometry);
    for (int i = 0; i < count; ++i) {
        const GEOSGeometry* polygon = GEOSGetGeometryN_r(context, geometry, i);
        read_ring(GEOSGetExteriorRing_r(context, polygon));
        const int holes = GEOSGetNumInteriorRings_r(context, polygon);
        for (int h = 0; h < holes; ++h)
            read_ring(GEOSGetInteriorRingN_r(context, polygon, h));
    }
    return total;
}

// Simplify: a valid polygon with its exterior ring clockwise and no repeated
// vertices. The direct side checks the coordinates as ours does and turns a
// counter-clockwise ring before GEOS builds it; an invalid one (none here)
// is repaired and normalised.
void BM_Simplify_Ours(benchmark::State& state)
{
    for (auto _ : state)
        for (const PathData& ring : rings()) {
            IGeometryPtr shape = our_polygon(ring);
            ITopologicalOperator2Ptr(shape)->Simplify();
        }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void BM_Simplify_Geos(benchmark::State& state)
{
    const GEOSContextHandle_t context = direct_context();
    for (auto _ : state) {
        for (const PathData& ring : rings()) {
            GEOSCoordSequence* sequence = geos_sequence(context, ring);
            char counter_clockwise = 0;
            GEOSCoordSeq_isCCW_r(context, sequence, &counter_clockwise);
            if (counter_clockwise)
                reverse_sequence(context, sequence);
            GEOSGeometry* polygon = geos_polygon(context, sequence);
            if (has_repeated_vertices(ring)) {
                GEOSGeometry* dropped = GEOSRemoveRepeatedPoints_r(context, polygon, 0.0);
                GEOSGeom_destroy_r(context, polygon);
                polygon = dropped;
            }
            if (GEOSisValid_r(context, polygon) != 1) {
                GEOSGeometry* repaired = GEOSMakeValid_r(context, polygon);
                GEOSNormalize_r(context, repaired);
                GEOSGeom_destroy_r(context, polygon);
                polygon = repaired;
            }
            GEOSGeom_destroy_r(context, polygon);
        }
    }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

// Union of each overlapping pair, the result read back.
void BM_Union_Ours(benchmark::State& state)
{
    const auto& all = rings();
    for (auto _ : state)
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
            IGeometryPtr a = our_polygon(all[i]);
            benchmark::DoNotOptimize(ITopologicalOperatorPtr(a)->Union(our_polygon(all[i + 1])));
        }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void BM_Union_Geos(benchmark::State& state)
{
    const GEOSContextHandle_t context = direct_context();
    std::vector<Vertex> buffer;
    const auto& all = rings();
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
            GEOSGeometry* a = geos_polygon(context, geos_sequence(context, all[i]));
            GEOSGeometry* b = geos_polygon(context, geos_sequence(context, all[i + 1]));
            GEOSGeometry* united = GEOSUnion_r(context, a, b);
            benchmark::DoNotOptimize(read_back(context, united, buffer));
            GEOSGeom_destroy_r(context, united);
            GEOSGeom_destroy_r(context, a);
            GEOSGeom_destroy_r(context, b);
        }
    }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

// Point in polygon: each shape's first vertex tested against one area,
// prepared once (ours prepares it on the second test). A user of our layer
// moves one point from place to place; the direct side makes a GEOS point
// per test, as GEOS 3.11 offers no way to move one. The second of ours makes
// a new point object per test, for a caller who holds one per shape.
void BM_PointInPolygon_Ours(benchmark::State& state)
{
    auto area = com::make<Polygon>();
    area->add_part(test_area());
    IRelationalOperatorPtr relation(area.get());
    IPointPtr point = com::make<Point>();
    std::size_t inside = 0;
    for (auto _ : state)
        for (const PathData& ring : rings()) {
            point->PutCoords(ring.vertices.front().x, ring.vertices.front().y);
            inside += relation->Contains(point);
        }
    benchmark::DoNotOptimize(inside);
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void BM_PointInPolygon_OursNewPoint(benchmark::State& state)
{
    auto area = com::make<Polygon>();
    area->add_part(test_area());
    IRelationalOperatorPtr relation(area.get());
    std::size_t inside = 0;
    for (auto _ : state)
        for (const PathData& ring : rings()) {
            IPointPtr point = com::make<Point>();
            point->PutCoords(ring.vertices.front().x, ring.vertices.front().y);
            inside += relation->Contains(point);
        }
    benchmark::DoNotOptimize(inside);
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void BM_PointInPolygon_Geos(benchmark::State& state)
{
    const GEOSContextHandle_t context = direct_context();
    GEOSGeometry* polygon = geos_polygon(context, geos_sequence(context, test_area()));
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context, polygon);
    std::size_t inside = 0;
    for (auto _ : state) {
        for (const PathData& ring : rings()) {
            const Vertex& v = ring.vertices.front();
            GEOSGeometry* point = GEOSGeom_createPointFromXY_r(context, v.x, v.y);
            inside += GEOSPreparedContains_r(context, prepared, point) == 1;
            GEOSGeom_destroy_r(context, point);
        }
    }
    benchmark::DoNotOptimize(inside);
    GEOSPreparedGeom_destroy_r(context, prepared);
    GEOSGeom_destroy_r(context, polygon);
    state.SetItemsProcessed(state.iterations() * shape_count);
}

BENCHMARK(BM_Simplify_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simplify_Geos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union_Geos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon_OursNewPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon_Geos)->Unit(benchmark::kMillisecond);

// The console table, and per benchmark the wall and CPU time of each run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal (the reporter made here does not see
    // --benchmark_color).
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Each run, or only the aggregates when the display asks for those
        // alone: then their medians.
        for (const Run& run : runs) {
            const bool median_of_runs = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median_of_runs))
                continue;
            Times& times = (median_of_runs ? medians_ : times_)[run.run_name.function_name];
            times.wall.push_back(run.GetAdjustedRealTime());
            times.cpu.push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios()
    {
        std::printf("\nours / GEOS (median of runs)      wall     CPU\n");
        const struct {
            const char* label;
            const char* ours;
            const char* geos;
        } pairs[] = {{"Simplify", "Simplify_Ours", "Simplify_Geos"},
                     {"Union", "Union_Ours", "Union_Geos"},
                     {"PointInPolygon", "PointInPolygon_Ours", "PointInPolygon_Geos"},
                     {"PointInPolygon, new point", "PointInPolygon_OursNewPoint", "PointInPolygon_Geos"}};
        for (const auto& pair : pairs) {
            const auto& source = times_.empty() ? medians_ : times_;
            const auto ours = source.find(std::string("BM_") + pair.ours);
            const auto geos = source.find(std::string("BM_") + pair.geos);
            if (ours == source.end() || geos == source.end())
                continue;
            std::printf("%-32s %6.2f  %6.2f\n", pair.label, median(ours->second.wall) / median(geos->second.wall),
                        median(ours->second.cpu) / median(geos->second.cpu));
        }
    }

private:
    struct Times {
        std::vector<double> wall, cpu;
    };
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    std::map<std::string, Times> times_, medians_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Inputs and both contexts are made before any run, so that no run (nor
    // an instruction count of one) pays for them.
    rings();
    test_area();
    direct_context();
    geometry::geos_context();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    GEOS_finish_r(direct_context());
    benchmark::Shutdown();
    return 0;
}
