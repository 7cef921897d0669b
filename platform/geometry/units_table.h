#pragma once
// One row per esriUnits code: factors, the unit object's name and the
// converter's display names. Internal to platform_geometry.
#include "platform/geometry/units.h"

namespace units {

struct UnitRow {
    esriUnits code;
    double meters_per_unit;  // 0 unless linear
    double radians_per_unit;  // 0 unless angular
    const wchar_t* unit_name;  // name of the unit object
    long factory_code;  // EPSG unit code, 0 when EPSG has none
    const wchar_t* singular;
    const wchar_t* plural;
};

// The row of a code, or null for codes outside 0-12.
const UnitRow* find_row(int code) noexcept;

}  // namespace units
