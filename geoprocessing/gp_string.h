#pragma once
// A text parameter.
#include "geoprocessing/gp_parameter_def.h"

namespace gputils {

class GpString : public GpSimpleDirectionParameter {
public:
    using GpSimpleDirectionParameter::GpSimpleDirectionParameter;

    void set_default(std::wstring value) { default_ = std::move(value); }
    // The default when the value is missing, empty or not a string.
    std::wstring get_string(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;

private:
    std::wstring default_;
};

}  // namespace gputils
