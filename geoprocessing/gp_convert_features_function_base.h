#pragma once
// Tools that read one input feature class and write one new output feature
// class: the two dataset parameters. Each tool registers them itself.
#include "geoprocessing/gp_function_base.h"
#include "geoprocessing/gp_input_feature_class.h"
#include "geoprocessing/gp_output_de_feature_class.h"

class GpConvertFeaturesFunctionBase : public GpFunctionBase {
protected:
    GpConvertFeaturesFunctionBase();

    gputils::GpInputFeatureClass in_features_;
    gputils::GpOutputDEFeatureClass out_feature_class_;
};
