#pragma once
// A whole-number parameter with an optional range.
#include <memory>

#include "geoprocessing/clonable_pred.h"
#include "geoprocessing/gp_parameter_def.h"

namespace gputils {

class GpLong : public GpSimpleDirectionParameter {
public:
    using GpSimpleDirectionParameter::GpSimpleDirectionParameter;

    void set_default(long value) { default_ = value; }
    void set_range(const clonable_pred<long>& range) { range_ = range.clone(); }
    // The default when the value is missing, empty or not a long.
    long get_long(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    // Holds the default only for a required parameter.
    IGPValuePtr create_default_value() override;
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;

private:
    long default_ = 0;
    std::unique_ptr<clonable_pred<long>> range_;
};

}  // namespace gputils
