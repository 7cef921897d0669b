#pragma once
// A file parameter, optionally limited to extensions.
#include <set>

#include "geoprocessing/gp_dataset_base.h"

namespace gputils {

class GpFile : public GpDatasetBase {
public:
    GpFile(std::wstring name, std::wstring display_name, esriGPParameterType type, esriGPParameterDirection direction,
           const std::wstring& extension = {});

    void add_extension(const std::wstring& extension) { extensions_.insert(extension); }
    // The catalog path of the value; "" when there is none.
    std::wstring get_path(GpFunctionValidationParameters& vp);

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    IGPDomainPtr create_domain() override;

private:
    std::set<std::wstring> extensions_;
};

// A folder parameter.
class GpFolder : public GpDatasetBase {
public:
    using GpDatasetBase::GpDatasetBase;

    // The catalog path of the value without blanks, tabs and line feeds
    // around it; "" when there is none.
    std::wstring get_path(GpFunctionValidationParameters& vp);

    // The dataset check, of the path as get_path gives it.
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;
    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
};

}  // namespace gputils
