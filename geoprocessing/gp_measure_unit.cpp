/*
 * Turns a linear unit value into a plain number in the coordinate units of a spatial reference, by
 * way of metres for projected systems and radians for geographic ones. Where no usable factor is
 * found, the stored number is returned unconverted.
 */
#include "geoprocessing/gp_measure_unit.h"

#include <numbers>

#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"

namespace gputils {

double GpMeasureUnit::get_distance(GpFunctionValidationParameters& vp, ISpatialReference* spatial_reference)
{
    IGPValuePtr value = get_value(vp);
    IGPLinearUnitPtr distance = value;
    if (!distance || value->IsEmpty())
        return 0.0;
    // A bare number is in the data's own units, as the tool dialogs take it.
    if (!spatial_reference || distance->Units() == esriUnknownUnits)
        return distance->Value();
    if (IProjectedCoordinateSystemPtr projected = spatial_reference) {
        // A projection in feet has 0.3048 metres per unit, so 10 metres give 10 / 0.3048, about
        // 32.8. A missing unit counts as factor 0 and skips the division.
        const double factor = projected->CoordinateUnit() ? projected->CoordinateUnit()->MetersPerUnit() : 0.0;
        if (factor != 0.0)
            return distance->ConvertValue(esriMeters) / factor;
    } else if (IGeographicCoordinateSystemPtr geographic = spatial_reference) {
        const double factor = geographic->CoordinateUnit() ? geographic->CoordinateUnit()->RadiansPerUnit() : 0.0;
        // For a system in degrees the factor is pi / 180, so 2 degrees come out as 2 again.
        if (factor != 0.0)
            return distance->ConvertValue(esriDecimalDegrees) * std::numbers::pi / 180.0 / factor;
    }
    return distance->Value();
}

IGPDataTypePtr GpMeasureUnit::create_data_type()
{
    return gp::new_linear_unit_type();
}

IGPValuePtr GpMeasureUnit::create_default_value()
{
    return gp::new_linear_unit();
}

}  // namespace gputils
