#pragma once
// A multipatch record's parts made into the shape the driver makes of them:
// strips, fans and triangle parts become TINs, rings gather into polygons
// (an outer or first ring starts the next one) of one multipolygon after
// the TINs; one such shape alone is the result, several a collection. A
// record of only closed four-point outer rings sharing their edges as
// triangles do is one TIN, a ring repeating the one before it left out.
// Measures are dropped, as the driver drops them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OGRGeometry;

namespace gdb {

struct MultipatchCoordinates {
    std::vector<std::uint32_t> starts;  // of each part, ascending, the first 0
    std::vector<std::int32_t> types;    // of each part
    std::vector<double> x, y, z;
};

// `between_steps` runs every so many triangles or points and may throw.
std::unique_ptr<OGRGeometry> assemble_multipatch(const MultipatchCoordinates& patch,
                                                 const std::function<void()>& between_steps);

}  // namespace gdb
