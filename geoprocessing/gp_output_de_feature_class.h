#pragma once
// A new output table or feature class, named by its catalog path.
#include "geoprocessing/gp_dataset_base.h"
#include "platform/geoprocessing/gp_data_element.h"

namespace gputils {

class GpOutputDETable : public GpDatasetBase {
public:
    using GpDatasetBase::GpDatasetBase;

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    // The value as a data element; its catalog path names the output.
    IDataElementPtr get_output_element(GpFunctionValidationParameters& vp);
};

class GpOutputDEFeatureClass : public GpOutputDETable {
public:
    using GpOutputDETable::GpOutputDETable;

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
};

}  // namespace gputils
