#pragma once
// An input feature class or feature layer. Its geometry, Z and M demands
// become the parameter's domain, which the geoprocessor checks.
#include "geoprocessing/gp_input_table.h"

namespace gputils {

class GpInputFeatureClass : public GpInputTable {
public:
    using GpInputTable::GpInputTable;

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    IGPDomainPtr create_domain() override;
    bool is_being_edited(GpFunctionValidationParameters& vp) override;
    void check_feature_class(GpFunctionValidationParameters&, IGPMessage*) override {}
};

}  // namespace gputils
