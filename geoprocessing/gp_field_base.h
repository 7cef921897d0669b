#pragma once
// Parameters that name fields of the table another parameter holds (the
// one they depend on).
#include <set>

#include "geoprocessing/gp_parameter_def.h"
#include "platform/geodatabase/field.h"

namespace gputils {

class GpFieldBase : public GpParameterDef {
public:
    using GpParameterDef::GpParameterDef;

    void add_field_type(esriFieldType type) { field_types_.insert(type); }
    const std::set<esriFieldType>& field_types() const { return field_types_; }
    void set_must_exist(bool value) { must_exist_ = value; }
    void set_warn_if_exists(bool value) { warn_if_exists_ = value; }
    void set_may_be_created(bool value) { may_be_created_ = value; }
    bool must_exist() const { return must_exist_; }
    bool warn_if_exists() const { return warn_if_exists_; }
    bool may_be_created() const { return may_be_created_; }

    // The field of the first dependency that holds a table; null when that
    // table has no such field or no dependency holds a table.
    IFieldPtr find_field(GpFunctionValidationParameters& vp, const std::wstring& name);
    // The table of the first dependency that holds one; null for none.
    ITablePtr dependency_table(GpFunctionValidationParameters& vp);
    // Existence, replacement, type and editability of one name.
    void check_field_name(GpFunctionValidationParameters& vp, const std::wstring& name, IGPMessage* message);

    // A field domain of the allowed types; none when any type is allowed.
    IGPDomainPtr create_domain() override;

private:
    std::set<esriFieldType> field_types_;
    bool must_exist_ = false;
    bool warn_if_exists_ = false;
    bool may_be_created_ = false;
};

}  // namespace gputils
