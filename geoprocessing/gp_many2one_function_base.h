#pragma once
// The grouping tools: one output feature per group of equal values of an
// optional field, as a hull or as one polygon or polyline.
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_convert_features_function_base.h"
#include "geoprocessing/gp_field.h"
#include "geoprocessing/gp_measure_unit.h"

class GpMany2OneFunctionBase : public GpConvertFeaturesFunctionBase {
public:
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

protected:
    GpMany2OneFunctionBase();

    gputils::GpField group_by_field_;
    gputils::GpBoolean detailed_hull_;
    gputils::GpMeasureUnit buffer_size_;
};

// The make-one tools, which may take the input in the order of a field.
class GpMany2OneOrderedFunctionBase : public GpMany2OneFunctionBase {
public:
    // The order field counts only with input order requested; requested
    // without one, the object id field is taken.
    void validate_values(vp_type& vp) override;

protected:
    GpMany2OneOrderedFunctionBase();
    void register_parameters();

    gputils::GpField order_by_field_;
    gputils::GpBoolean use_input_features_order_;
};
