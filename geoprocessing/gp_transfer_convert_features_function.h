#pragma once
// Transfer/Convert Features: the input's features appended to an existing
// destination, each shape converted to the destination's geometry type.
#include "geoprocessing/gp_custom_parameter_def.h"
#include "geoprocessing/gp_field.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_input_feature_class.h"

class GpTransferConvertFeaturesFunction : public GpFunction<GpTransferConvertFeaturesFunction, GpFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpTransferConvertFeaturesFunction();
    // The destination differs from the input and has no more complex
    // geometry type than it.
    void validate_values(vp_type& vp) override;
    void update_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

private:
    gputils::GpInputFeatureClass in_features_;
    gputils::GpInputFeatureClass destination_;
    gputils::GpField id_field_;
    gputils::GpCustomParameterDef out_features_;
};
