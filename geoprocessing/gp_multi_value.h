#pragma once
// A list of values of one member type (several input layers).
#include "geoprocessing/gp_dataset_base.h"

namespace gputils {

class GpMultiValue : public GpDatasetBase {
public:
    GpMultiValue(std::wstring name, std::wstring display_name, esriGPParameterType type)
        : GpDatasetBase(std::move(name), std::move(display_name), type,
                        type == esriGPParameterTypeDerived ? esriGPParameterDirectionOutput
                                                           : esriGPParameterDirectionInput)
    {
    }

    void set_member_data_type(IGPDataType* type) { member_type_ = type; }

    IGPDataTypePtr member_data_type() override { return member_type_; }
    IGPDataTypePtr create_data_type() override;
    // Each member named must exist (outputs are not lists here).
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;

private:
    IGPDataTypePtr member_type_;
};

}  // namespace gputils
