/*
 * Gives typed access to the measurement settings, so that callers need not search the base class's
 * property list by name.
 */
#pragma once
// Settings of Calculate Area, Perimeter, Length, Acres and Hectares.
#include "config/bool_property.h"
#include "config/comp_config.h"
#include "config/enum_items.h"
#include "config/string_property.h"

namespace velkor::config {

class CalcToolConfig : public CompConfig {
public:
    CalcToolConfig();

    // These pointers do not own anything: the properties belong to the list in ConfigBase and die
    // with this object.
    BoolProperty* calcLength;
    StringProperty* lengthFieldName;
    BoolProperty* calcPerimeter;
    StringProperty* perimeterFieldName;
    BoolProperty* calcArea;
    StringProperty* areaFieldName;
    BoolProperty* calcAcres;
    StringProperty* acresFieldName;
    BoolProperty* calcHectares;
    StringProperty* hectaresFieldName;
    ESRIUnitsProperty* outputUnits;
    BoolProperty* warnIfFieldExists;
};

}  // namespace velkor::config
