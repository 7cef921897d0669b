#pragma once
// A parameter whose data type, domain, control and value the tool gives.
#include "geoprocessing/gp_parameter_def.h"

namespace gputils {

class GpCustomParameterDef : public GpParameterDef {
public:
    using GpParameterDef::GpParameterDef;

    void set_data_type(IGPDataType* type) { data_type_ = type; }
    void set_control(IUID* control) { control_ = control; }
    void set_domain(IGPDomain* domain) { domain_ = domain; }
    void set_default_value(IGPValue* value) { value_ = value; }

    IGPDataTypePtr create_data_type() override { return data_type_; }
    IUIDPtr control_clsid() override { return control_; }
    IGPDomainPtr create_domain() override { return domain_; }
    // A copy of the stored value.
    IGPValuePtr create_default_value() override { return value_ ? value_->Clone() : nullptr; }
    // The geoprocessor's standard check.
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;

private:
    IGPDataTypePtr data_type_;
    IUIDPtr control_;
    IGPDomainPtr domain_;
    IGPValuePtr value_;
};

}  // namespace gputils
