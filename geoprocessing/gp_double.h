#pragma once
// A number parameter with an optional range.
#include <memory>

#include "geoprocessing/clonable_pred.h"
#include "geoprocessing/gp_parameter_def.h"

namespace gputils {

class GpDouble : public GpSimpleDirectionParameter {
public:
    using GpSimpleDirectionParameter::GpSimpleDirectionParameter;

    void set_default(double value) { default_ = value; }
    void set_range(const clonable_pred<double>& range) { range_ = range.clone(); }
    // The default when the value is missing, empty or not a double.
    double get_double(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    // Holds the default only for a required parameter.
    IGPValuePtr create_default_value() override;
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;

private:
    double default_ = 0.0;
    std::unique_ptr<clonable_pred<double>> range_;
};

}  // namespace gputils
