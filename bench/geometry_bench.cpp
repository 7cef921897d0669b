// The geometry layer next to the same GEOS work done directly: Simplify,
// pairwise Union and point-in-polygon tests over 100,000 shapes. Each pair of
// benchmarks starts from the same coordinates and makes the same GEOS calls;
// ours also makes and frees its own geometry objects, which is what the
// layer adds.
#include <benchmark/benchmark.h>

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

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
                ring.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle), geometry::no_value,
                                geometry::no_value});
            }
            if (s % 2 == 1)
                std::reverse(ring.begin(), ring.end());
            ring.push_back(ring.front());
        }
        return result;
    }();
    return made;
}

IGeometryPtr our_polygon(const PathData& ring)
{
    auto polygon = com::make<Polygon>();
    polygon->add_part(ring);
    return IGeometryPtr(polygon.get());
}

GEOSGeometry* geos_polygon(GEOSContextHandle_t context, const PathData& ring)
{
    GEOSCoordSequence* sequence = GEOSCoordSeq_copyFromBuffer_r(
        context, &ring.vertices.front().x, static_cast<unsigned>(ring.vertices.size()), 1, 1);
    return GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, sequence), nullptr, 0);
}

// Reads the coordinates of a GEOS result back, as our layer must.
std::size_t read_back(GEOSContextHandle_t context, const GEOSGeometry* geometry, std::vector<Vertex>& buffer)
{
    std::size_t total = 0;
    const int count = GEOSGetNumGeometries_r(context, geometry);
    for (int i = 0; i < count; ++i) {
        const GEOSGeometry* polygon = GEOSGetGeometryN_r(context, geometry, i);
        const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, GEOSGetExteriorRing_r(context, polygon));
        unsigned int size = 0;
        GEOSCoordSeq_getSize_r(context, sequence, &size);
        buffer.resize(size);
        if (size > 0)
            GEOSCoordSeq_copyToBuffer_r(context, sequence, &buffer.front().x, 1, 1);
        total += size;
    }
    return total;
}

void BM_Simplify_Ours(benchmark::State& state)
{
    for (auto _ : state)
        for (const PathData& ring : rings()) {
            IGeometryPtr shape = our_polygon(ring);
            ITopologicalOperator2Ptr topology(shape);
            topology->put_IsKnownSimple_2(false);
            topology->Simplify();
        }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void BM_Simplify_Geos(benchmark::State& state)
{
    GEOSContextHandle_t context = GEOS_init_r();
    for (auto _ : state) {
        for (const PathData& ring : rings()) {
            GEOSGeometry* polygon = geos_polygon(context, ring);
            benchmark::DoNotOptimize(GEOSisValid_r(context, polygon));
            char counter_clockwise = 0;
            GEOSCoordSeq_isCCW_r(context, GEOSGeom_getCoordSeq_r(context, GEOSGetExteriorRing_r(context, polygon)),
                                 &counter_clockwise);
            if (counter_clockwise) {
                GEOSGeometry* reversed = GEOSReverse_r(context, polygon);
                GEOSGeom_destroy_r(context, polygon);
                polygon = reversed;
            }
            GEOSGeom_destroy_r(context, polygon);
        }
    }
    GEOS_finish_r(context);
    state.SetItemsProcessed(state.iterations() * shape_count);
}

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
    GEOSContextHandle_t context = GEOS_init_r();
    std::vector<Vertex> buffer;
    const auto& all = rings();
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
            GEOSGeometry* a = geos_polygon(context, all[i]);
            GEOSGeometry* b = geos_polygon(context, all[i + 1]);
            GEOSGeometry* united = GEOSUnion_r(context, a, b);
            benchmark::DoNotOptimize(read_back(context, united, buffer));
            GEOSGeom_destroy_r(context, united);
            GEOSGeom_destroy_r(context, a);
            GEOSGeom_destroy_r(context, b);
        }
    }
    GEOS_finish_r(context);
    state.SetItemsProcessed(state.iterations() * shape_count);
}

// A wavy disc of 1000 vertices over the whole area and the shapes' centres.
PathData test_area()
{
    PathData area;
    for (int k = 0; k < 1000; ++k) {
        const double angle = -2 * std::numbers::pi * k / 1000;
        const double r = 450 + 30 * std::sin(12 * angle);
        area.vertices.push_back({500 + r * std::cos(angle), 500 + r * std::sin(angle)});
    }
    area.vertices.push_back(area.vertices.front());
    return area;
}

void BM_PointInPolygon_Ours(benchmark::State& state)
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
    GEOSContextHandle_t context = GEOS_init_r();
    const PathData area = test_area();
    GEOSGeometry* polygon = geos_polygon(context, area);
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
    GEOS_finish_r(context);
    state.SetItemsProcessed(state.iterations() * shape_count);
}

BENCHMARK(BM_Simplify_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simplify_Geos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union_Geos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon_Geos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
