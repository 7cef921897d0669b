/*
 * Registers the KML export settings in order, from labels and boundaries to extrusion, each with
 * its default and a pointer kept in a member.
 */
#include "config/export2kml_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

Export2KMLConfig::Export2KMLConfig()
{
    showLabels = add(make_bool(L"showLabels", ids::show_labels, true));
    useBound = add(make_bool(L"useBound", ids::use_extraction_boundaries, true));
    boundType = add(make_enum<BoundTypeProperty>(L"boundType", ids::default_boundaries, 0));
    extrude = add(make_bool(L"extrude", ids::extrude, false));
    extrudeByField = add(make_bool(L"extrudeByField", ids::extrude_by_field, false));
    // Starts at 2000, with 0 and 800000 as the limits.
    extrudeValue = add(make_int_in_range(L"extrudeValue", ids::default_altitude_value, 2000, 0, 800000));
    // 1 is relative to ground; the table lists absolute first, but its number is 2.
    extrudeAltMode = add(make_enum<AltModeProperty>(L"extrudeAltMode", ids::altitude_mode, 1));
    extrudeAltUnits = add(make_enum<AltUnitsProperty>(L"extrudeAltUnits", ids::altitude_units, 0));
}

}  // namespace velkor::config
