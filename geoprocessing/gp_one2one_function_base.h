#pragma once
// Tools that write output features derived from input features: the shared
// execution and the output's schema.
#include "geoprocessing/gp_convert_features_function_base.h"

class GpOne2OneFunctionBase : public GpConvertFeaturesFunctionBase {
public:
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;
};
