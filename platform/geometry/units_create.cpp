/*
 * Makes unit objects from unit codes and finds the coordinate unit of a spatial reference. For a
 * code, whichever factor in its table row is positive decides between a linear and an angular
 * unit.
 */
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"
#include "platform/geometry/units_table.h"
#include "platform/geometry/units_unit_object.h"

namespace utils {

IUnitPtr create_unit(int code)
{
    const units::UnitRow* row = units::find_row(code);
    if (!row)
        return nullptr;
    if (row->meters_per_unit > 0.0)
        return make_linear_unit(row->unit_name, row->meters_per_unit, row->factory_code);
    if (row->radians_per_unit > 0.0)
        return make_angular_unit(row->unit_name, row->radians_per_unit, row->factory_code);
    // Reached by esriUnknownUnits, which has a row but two zero factors.
    return nullptr;
}

IUnitPtr get_spatial_reference_units(ISpatialReference* spatial_reference)
{
    // The pointer tests false when the object lacks the interface, so an unknown coordinate system
    // fails both tests and ends at the null return.
    if (IProjectedCoordinateSystemPtr projected = spatial_reference)
        return projected->CoordinateUnit();
    if (IGeographicCoordinateSystemPtr geographic = spatial_reference)
        return geographic->CoordinateUnit();
    return nullptr;
}

}  // namespace utils
