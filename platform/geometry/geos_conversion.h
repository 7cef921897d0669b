#pragma once
// Vertex runs to GEOS geometries and GEOS results back to our geometries.
// Vertices go to GEOS and back as one buffer copy per run.
#include <vector>

#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/path_data.h"

namespace geometry {

class GeometryBase;

GeosGeometryPtr geos_point(const Vertex& v);
GeosGeometryPtr geos_multipoint(const std::vector<Vertex>& points);
// Straight paths only (see PathData::straightened).
GeosGeometryPtr geos_line(const PathData& path);
// An open ring is closed; fewer than three distinct vertices give an empty
// ring.
GeosGeometryPtr geos_ring(const PathData& ring);
// A polygon of one ring.
GeosGeometryPtr geos_polygon(const PathData& straight_ring);
// Each group is an exterior ring followed by its holes, as ring indexes.
GeosGeometryPtr geos_polygons(const std::vector<const PathData*>& straight_rings,
                              const std::vector<std::vector<std::size_t>>& groups);
GeosGeometryPtr geos_collection(int geos_type, std::vector<GeosGeometryPtr> members);

// The members of a GEOS result by dimension. Rings come oriented: exterior
// rings clockwise, each followed by its counter-clockwise holes.
void collect_points(const GEOSGeometry* geometry, std::vector<Vertex>& out);
void collect_paths(const GEOSGeometry* geometry, std::vector<PathData>& out);
void collect_rings(const GEOSGeometry* geometry, std::vector<PathData>& out);
PathData path_from_sequence(const GEOSCoordSequence* sequence);

// Our geometry of `type` (point, multipoint, polyline or polygon) holding the
// members of that dimension of a GEOS result, with the spatial reference and
// awareness of `traits`; marked simple.
IGeometryPtr geometry_from_geos(const GEOSGeometry* geometry, esriGeometryType type, GeometryBase& traits);

// Our polygon of the rings of `parts` in order, as geometry_from_geos makes
// it of one collection of them; each part is freed once its rings are taken.
IGeometryPtr polygon_from_geos_parts(std::vector<GeosGeometryPtr> parts, GeometryBase& traits);

// Topological dimension of our geometry types: 0, 1 or 2 (-1 for others).
int topological_dimension(esriGeometryType type);

}  // namespace geometry
