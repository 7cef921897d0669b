// The inner loops behind the peer comparison's slowest rows, apart from
// reading and writing: hull builders over a group's points, contour tracing
// over a height grid, Thiessen cells of a point set, and the split of a
// polyline at its vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "operations/abstract_z_holder.h"
#include "operations/hull/ch_point.h"
#include "operations/hull/convex_hull_builder.h"
#include "operations/hull/detailed_hull_builder.h"
#include "operations/shape/all_vertices_spliter.h"
#include "operations/surface/advanced_isoline_builder.h"
#include "operations/surface/thiessen_cell_builder.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"

namespace {

// The seed is fixed, so a given count yields the same points on every run and timings stay
// comparable. The coordinates fall in 0 to 1000, the same square BM_ThiessenCells passes as its
// bounds.
std::vector<velkor::CHPoint> random_points(std::size_t count)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> place(0.0, 1000.0);
    std::vector<velkor::CHPoint> points(count);
    for (auto& point : points)
        point = {place(random), place(random)};
    return points;
}

// Each pass hands the builder a fresh copy of the source, because the builder receives a mutable
// vector and the next pass must start from the same points in the same order. The copy is made
// inside the timed loop, so its cost is part of the result.
template <template <class> class Builder>
void hull_of_random_points(benchmark::State& state)
{
    const auto source = random_points(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto points = source;
        Builder<velkor::CHPoint> builder(points);
        // Using the hull's size keeps the optimiser from dropping the work as unused.
        benchmark::DoNotOptimize(builder.build().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ConvexHull(benchmark::State& state)
{
    hull_of_random_points<ConvexHullBuilder>(state);
}
void BM_DetailedHull(benchmark::State& state)
{
    hull_of_random_points<DetailedHullBuilder>(state);
}

// A square grid of the generated surface's kind: a wave over a few hills.
class GridHeights final : public velkor::AbstractZHolder<double> {
public:
    // The cast makes the product a std::size_t rather than an int; size 2000 gives 4,000,000
    // heights. size_ is declared before z_, so index() can already be used in the body.
    explicit GridHeights(int size) : size_(size), z_(static_cast<std::size_t>(size) * size)
    {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double u = double(x) / size, v = double(y) / size;
                // The wave keeps within 60 of 200 and the hill adds at most 150, so heights lie
                // between 140 and 410. At u = v = 0.3 the sum is about 344.
                z_[index(x, y)] = 200 + 60 * std::sin(3 * std::numbers::pi * u) * std::cos(2 * std::numbers::pi * v) +
                    150 * std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.3) * (v - 0.3)) / 0.02);
            }
        }
    }
    double get(int x, int y) override { return z_[index(x, y)]; }
    // The pointer stays valid for the object's life, since z_ is never resized after construction.
    double* ptr(int x, int y) override { return &z_[index(x, y)]; }

private:
    // Rows lie one after another: with size 500, (3, 2) is element 2 * 500 + 3 = 1003. There is no
    // range check, so x and y must be within 0 to size - 1.
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * size_ + x; }
    int size_;
    std::vector<double> z_;
};

void BM_ContourTracing(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    GridHeights heights(size);
    std::vector<double> values;
    // Steps of 10 are exact in a double, so 400 is included and there are 31 levels. Those up to
    // 140 lie below the whole surface.
    for (double v = 100; v <= 400; v += 10)
        values.push_back(v);
    for (auto _ : state) {
        // A new builder for each pass keeps chains from piling up across passes; its construction
        // is timed too.
        AdvancedIsolineBuilder builder(heights, size, values, 1.0, IsolineGridFrame{});
        // A grid of size points has size - 1 cells a side, so both indices stop at size - 2. Rows
        // run from the highest j down, each from left to right.
        for (int j = size - 2; j >= 0; --j)
            for (int i = 0; i + 1 < size; ++i)
                builder.process_cell(i, j);
        benchmark::DoNotOptimize(builder.level_chains(0).size());
    }
    state.SetItemsProcessed(state.iterations() * (size - 1) * (size - 1));
}

void BM_ThiessenCells(benchmark::State& state)
{
    const auto points = random_points(static_cast<std::size_t>(state.range(0)));
    std::vector<ThiessenSite> sites;
    for (const auto& point : points)
        sites.push_back({point.x, point.y, 0.0, 1});
    for (auto _ : state) {
        ThiessenCellBuilder builder;
        // Sites are loaded before any ring is asked for, and the bounds enclose every generated
        // point.
        builder.load_sites(sites, 0.0, 0.0, 1000.0, 1000.0);
        std::size_t vertices = 0;
        // Summing the ring sizes makes every cell's result count towards the value that is kept.
        for (std::size_t i = 0; i < sites.size(); ++i)
            vertices += builder.cell_ring(i).size();
        benchmark::DoNotOptimize(vertices);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SplitAtVertices(benchmark::State& state)
{
    // The line is a zigzag, (0, 0), (10, 5), (20, 0) and so on, so no neighbouring points coincide
    // and every inner vertex is a real bend. It is built once, outside the timed loop.
    IPointCollectionPtr line = create_geometry(esriGeometryPolyline);
    for (long k = 0; k < state.range(0); ++k) {
        IPointPtr point = create_geometry(esriGeometryPoint);
        point->PutCoords(k * 10.0, (k % 2) * 5.0);
        line->AddPoint(point);
    }
    AllVerticesSpliter spliter;
    for (auto _ : state)
        benchmark::DoNotOptimize(spliter.process(IGeometryPtr(line)).size());
    // Items are segments, one fewer than the points: 100 points count as 99.
    state.SetItemsProcessed(state.iterations() * (state.range(0) - 1));
}

}  // namespace

BENCHMARK(BM_ConvexHull)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetailedHull)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// The argument is the grid's side, so going from 500 to 2000 means about sixteen times the cells.
BENCHMARK(BM_ContourTracing)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThiessenCells)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAtVertices)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
