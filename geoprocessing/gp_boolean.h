#pragma once
// A yes/no parameter; with keywords, the two keywords are its choices.
#include "geoprocessing/gp_parameter_def.h"

namespace gputils {

class GpBoolean : public GpSimpleDirectionParameter {
public:
    GpBoolean(std::wstring name, std::wstring display_name, esriGPParameterType type, std::wstring true_keyword = {},
              std::wstring false_keyword = {});

    void set_default(bool value) { default_ = value; }
    // The default when the value is missing, empty or not a boolean.
    bool get_bool(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    IGPDomainPtr create_domain() override;
    IGPValuePtr create_default_value() override;

private:
    std::wstring true_keyword_;
    std::wstring false_keyword_;
    bool default_ = false;
};

}  // namespace gputils
