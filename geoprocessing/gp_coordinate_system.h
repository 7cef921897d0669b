#pragma once
// A coordinate system parameter.
#include "geoprocessing/gp_parameter_def.h"
#include "platform/geometry/fwd.h"

namespace gputils {

class GpCoordinateSystem : public GpSimpleDirectionParameter {
public:
    using GpSimpleDirectionParameter::GpSimpleDirectionParameter;

    // Null when the parameter has no value.
    ISpatialReferencePtr get_spatial_reference(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;
};

}  // namespace gputils
