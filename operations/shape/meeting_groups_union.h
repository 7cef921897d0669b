#pragma once
// The union of many polygons where most meet no other (separate zones,
// scattered circles): only the groups whose extents meet are overlaid, and
// a polygon alone in its extent is taken as it is. One overlay of them all
// holds every ring at once and needed several times the inputs' memory.
#include <vector>

#include "platform/geometry/geos_handle.h"

namespace utils {

// Null for no polygons. Takes the polygons (simple, GEOS forms).
geometry::GeosGeometryPtr union_of_meeting_groups(std::vector<geometry::GeosGeometryPtr> polygons);

// The same union as the members of that multipolygon, in its order (or
// the one overlay of them all when every polygon meets another), so that a
// caller can let each go once it has taken it over.
std::vector<geometry::GeosGeometryPtr> union_parts_of_meeting_groups(std::vector<geometry::GeosGeometryPtr> polygons);

}  // namespace utils
