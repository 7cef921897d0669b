#pragma once
// The make-one tools, which may take the input in the order of a field.
#include "geoprocessing/gp_many2one_function_base.h"

class GpMany2OneOrderedFunctionBase : public GpMany2OneFunctionBase {
public:
    // The order field counts only with input order requested; requested
    // without one, the object id field is taken.
    void validate_values(vp_type& vp) override;

protected:
    GpMany2OneOrderedFunctionBase();
    void register_parameters();
    bool ordered(vp_type& vp) override;
    long order_field_index(vp_type& vp, IFields* input_fields) override;

    gputils::GpField order_by_field_;
    gputils::GpBoolean use_input_features_order_;
};
