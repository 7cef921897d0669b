#pragma once
// One existing field of the table parameter it depends on.
#include "geoprocessing/gp_field_base.h"

namespace gputils {

// The field a value holds; a field known only by name comes as a new field
// of that name. Null when the value holds no field.
IFieldPtr field_of_value(IGPValue* value);

class GpField : public GpFieldBase {
public:
    using GpFieldBase::GpFieldBase;

    // The value's field; null when the value is not a field. A field known
    // only by name comes as a new field of that name.
    IFieldPtr get_field(GpFunctionValidationParameters& vp);
    // Its name without blanks, line feeds and tabs at either end.
    std::wstring get_field_name(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    bool skip_type_check() override { return true; }
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;
};

}  // namespace gputils
