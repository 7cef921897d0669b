#pragma once
// The name of a field the tool writes into the table it depends on.
#include "geoprocessing/gp_field_base.h"

namespace gputils {

class GpOutFieldName : public GpFieldBase {
public:
    using GpFieldBase::GpFieldBase;

    // The text as typed; "" when empty or not a text.
    std::wstring get_name(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    // The field kinds' own domain is not used: types are checked here.
    IGPDomainPtr create_domain() override { return nullptr; }
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;
};

}  // namespace gputils
