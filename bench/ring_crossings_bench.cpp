// Counting where the rings of one shape cross, on rings whose sides overlap
// along both axes and never cross (a comb, a spiky star) and on a star
// polygon whose sides all cross: the count is what a repair does before it
// decides whether to node the rings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/geometry/ring_crossings.h"

namespace {

using geometry::PathData;
using geometry::Vertex;

PathData closed(std::vector<Vertex> vertices)
{
    PathData ring;
    ring.vertices = std::move(vertices);
    ring.vertices.push_back(ring.vertices.front());
    return ring;
}

// Teeth whose long sides all span the same X.
PathData comb(std::size_t vertices)
{
    std::vector<Vertex> points{{0, 0}};
    for (std::size_t i = 0; i < vertices / 4; ++i) {
        const double y = 2.0 * static_cast<double>(i);
        points.push_back({1000, y});
        points.push_back({1000, y + 1});
        points.push_back({1, y + 1});
        points.push_back({1, y + 2});
    }
    points.push_back({0, points.back().y});
    return closed(std::move(points));
}

// Points alternating between two radii.
PathData spiky(std::size_t vertices)
{
    std::vector<Vertex> points;
    for (std::size_t i = 0; i < vertices; ++i) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(vertices);
        const double radius = i % 2 ? 100.0 : 1000.0;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return closed(std::move(points));
}

// The star {n/(n-1)/2}: every side crosses nearly every other.
PathData crossing_star(std::size_t vertices)
{
    const std::size_t step = (vertices - 1) / 2;
    std::vector<Vertex> points;
    for (std::size_t i = 0; i < vertices; ++i) {
        const double angle =
            2.0 * std::numbers::pi * static_cast<double>(i * step % vertices) / static_cast<double>(vertices);
        points.push_back({100.0 * std::cos(angle), 100.0 * std::sin(angle)});
    }
    return closed(std::move(points));
}

template <PathData (*Make)(std::size_t)>
void count_crossings(benchmark::State& state)
{
    const PathData ring = Make(static_cast<std::size_t>(state.range(0)));
    const geometry::RingList rings{&ring};
    for (auto _ : state)
        benchmark::DoNotOptimize(geometry::count_ring_crossings(rings, 20'000));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(count_crossings<comb>)
    ->RangeMultiplier(2)
    ->Range(20'000, 1'280'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(count_crossings<spiky>)
    ->RangeMultiplier(2)
    ->Range(20'000, 1'280'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(count_crossings<crossing_star>)->Arg(301)->Arg(1001)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
