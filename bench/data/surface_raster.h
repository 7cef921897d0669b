#pragma once
#include <string>

class OGRSpatialReference;

namespace bench_data {

// A square Float32 GeoTIFF of `cells` x `cells` sampling surface_height at
// cell centres over the fixed surface extent.
void write_surface(const std::string& path, int cells, const OGRSpatialReference& srs);

}  // namespace bench_data
