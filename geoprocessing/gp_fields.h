#pragma once
// Several existing fields of the table parameter it depends on.
#include <vector>

#include "geoprocessing/gp_field_base.h"

namespace gputils {

class GpFields : public GpFieldBase {
public:
    using GpFieldBase::GpFieldBase;

    // The fields of the list, in its order; values that are no fields are
    // left out.
    std::vector<IFieldPtr> get_fields(GpFunctionValidationParameters& vp);
    std::vector<std::wstring> get_field_names(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    // The field list control; none where the dialogs' controls are not
    // installed.
    IUIDPtr control_clsid() override;
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;
};

}  // namespace gputils
