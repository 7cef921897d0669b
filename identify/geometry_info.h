#pragma once
// The read-only facts of the identify window: the shape of the selected row
// (the geometry panel) and the map position of the last click in the chosen
// format (the location line).
#include <string>
#include <utility>
#include <vector>

#include "platform/geodatabase/row.h"
#include "platform/geometry/units.h"

namespace velkor {

using GeometryFacts = std::vector<std::pair<std::wstring, std::wstring>>;

// Property and value rows for the row's first geometry field; empty when the
// row has no shape. `units_label` is the plural unit name of the last shape
// shown, kept when a shape has no spatial reference.
GeometryFacts geometry_facts(IRow* row, std::wstring& units_label);

// The location formats: 0-10 linear and angular units, 11 degrees minutes
// seconds, 12 degrees decimal minutes, 13 a chosen coordinate system, 14 none.
inline constexpr int no_location_format = 14;
int location_format_of(esriUnits map_units);
std::wstring location_format_name(int index);
// The map point (x, y in the map's units) as the location line shows it in
// the unit formats, the two degree formats and, without a format, in the
// map's own units.
std::wstring format_location(double x, double y, esriUnits map_units, int format_index);

}  // namespace velkor
