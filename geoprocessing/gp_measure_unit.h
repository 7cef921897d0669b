#pragma once
// A distance parameter: a number with its unit.
#include "geoprocessing/gp_parameter_def.h"
#include "platform/geometry/fwd.h"

namespace gputils {

class GpMeasureUnit : public GpSimpleDirectionParameter {
public:
    using GpSimpleDirectionParameter::GpSimpleDirectionParameter;

    // The distance in the units of the spatial reference: metres divided by
    // the projection's metres per unit, decimal degrees turned into the
    // geographic system's angular unit; the number as stored for a number
    // without unit, without a spatial reference or for others. 0 without a
    // value.
    double get_distance(GpFunctionValidationParameters& vp, ISpatialReference* spatial_reference);

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
};

}  // namespace gputils
