#pragma once
// The identify window's location line: a map position in one of the
// location formats.
#include <string>

#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"

namespace velkor {

// The location formats: 0-9 linear units, 10 decimal degrees, 11 degrees
// minutes seconds, 12 degrees decimal minutes, 13 a chosen coordinate system,
// 14 none.
inline constexpr int decimal_degrees_format = 10;
inline constexpr int dms_format = 11;
inline constexpr int ddm_format = 12;
inline constexpr int chosen_system_format = 13;
inline constexpr int no_location_format = 14;

int location_format_of(esriUnits map_units);
std::wstring location_format_name(int index);

// The map point (x, y in the map's units and system) as the location line
// shows it. The degree formats on a map in linear units show the point's
// geographic position: in the geographic system of the map's, WGS 84 when it
// names none. Without a format the coordinates are shown as they are.
// A point that cannot be shown in the format raises _com_error with the
// reason; in a chosen system (13) the text is empty instead, as for a point
// outside that system's area.
std::wstring format_location(double x, double y, ISpatialReference* map_reference, esriUnits map_units,
                             int format_index, ISpatialReference* chosen_reference = nullptr);

}  // namespace velkor
