#pragma once
// An input table or layer; it may demand geometry types and the presence
// or absence of Z values and measures.
#include <set>

#include "geoprocessing/gp_dataset_base.h"
#include "platform/geometry/geometry_type.h"

namespace gputils {

class GpInputTable : public GpDatasetBase {
public:
    GpInputTable(std::wstring name, std::wstring display_name, esriGPParameterType type);

    void add_geometry_type(esriGeometryType type) { geometry_types_.insert(type); }
    const std::set<esriGeometryType>& geometry_types() const { return geometry_types_; }
    // check: Z values are checked; required: they must be there (else they
    // must not be).
    void set_z_check(bool check, bool required)
    {
        check_z_ = check;
        z_required_ = required;
    }
    void set_m_check(bool check, bool required)
    {
        check_m_ = check;
        m_required_ = required;
    }

    IGPDataTypePtr create_data_type() override;
    IGPValuePtr create_default_value() override;
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;
    bool is_being_edited(GpFunctionValidationParameters& vp) override;
    // The explicit geometry, Z and M checks.
    virtual void check_feature_class(GpFunctionValidationParameters& vp, IGPMessage* message);

protected:
    std::set<esriGeometryType> geometry_types_;
    bool check_z_ = false;
    bool z_required_ = false;
    bool check_m_ = false;
    bool m_required_ = false;
};

}  // namespace gputils
