#pragma once
// A file geodatabase stores coordinates as integers on its class's grid
// (origin and scale): a small ring can snap to a line or a point there and
// would be stored as an invalid polygon.
#include <optional>

#include <string>

class GDALDataset;
class OGRGeometry;

namespace gdb {

struct CoordinateGrid {
    double x_origin = 0;
    double y_origin = 0;
    double xy_scale = 0;  // grid steps per coordinate unit
};

// The grid of a file geodatabase class, from the definition the driver
// reports; none when it gives none.
std::optional<CoordinateGrid> coordinate_grid_of(GDALDataset& dataset, const std::string& layer_name);

// Removes the rings of a polygon or multipolygon that have no area on the
// grid (a hole with its outer ring gone goes too); other shapes stay as
// they are. Returns how many rings went; none, with the shape unchanged,
// when a coordinate of a ring is not a finite number or lies beyond the
// grid's integers.
std::optional<int> drop_degenerate_rings(OGRGeometry& shape, const CoordinateGrid& grid);

}  // namespace gdb
