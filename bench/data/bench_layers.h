#pragma once
// The vector inputs of the peer comparison. Each writer fills one layer of
// every output dataset and records what a correct tool must preserve.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GDALDataset;
class OGRSpatialReference;

namespace bench_data {

// Known totals of the generated data, written beside it as key=value lines.
using Truth = std::map<std::string, std::string>;

struct LayerTargets {
    std::vector<GDALDataset*> datasets;
    const OGRSpatialReference* srs;
    std::uint64_t seed;
};

// The ground the layers share: coverage squares in rows of `columns`.
struct Extent {
    long long features;
    long long columns;
    long long rows;
    double width() const;
    double height() const;
};
Extent extent_for(long long features);

void write_points(const LayerTargets& targets, const Extent& extent, Truth& truth);
void write_coverage(const LayerTargets& targets, const Extent& extent, Truth& truth);
void write_circles(const LayerTargets& targets, const Extent& extent, Truth& truth);
void write_multipart(const LayerTargets& targets, const Extent& extent, Truth& truth);
void write_polylines(const LayerTargets& targets, const Extent& extent, Truth& truth);

}  // namespace bench_data
