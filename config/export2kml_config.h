/*
 * Holds pointers to the KML export settings, valid once the constructor has filled them from add.
 */
#pragma once
// Settings of Export Data to KML.
#include "config/bool_property.h"
#include "config/comp_config.h"
#include "config/enum_items.h"
#include "config/int_property.h"

namespace velkor::config {

class Export2KMLConfig : public CompConfig {
public:
    Export2KMLConfig();

    BoolProperty* showLabels;
    BoolProperty* useBound;
    // The three enumeration settings here hold plain int values, so they are converted where a
    // tool's own enumeration is expected.
    BoundTypeProperty* boundType;
    BoolProperty* extrude;
    BoolProperty* extrudeByField;
    IntProperty* extrudeValue;
    AltModeProperty* extrudeAltMode;
    AltUnitsProperty* extrudeAltUnits;
};

}  // namespace velkor::config
