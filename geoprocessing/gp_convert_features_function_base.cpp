/*
 * Sets up the two required dataset parameters and links the output to the input, which the class
 * declares first and so is already constructed by then.
 */
#include "geoprocessing/gp_convert_features_function_base.h"

#include "core/resource_text.h"
#include "res/string_ids.h"

GpConvertFeaturesFunctionBase::GpConvertFeaturesFunctionBase()
    : in_features_(L"in_features", velkor::load_string(res::str::input_features), esriGPParameterTypeRequired),
      out_feature_class_(L"out_feature_class", velkor::load_string(res::str::output_feature_class),
                         esriGPParameterTypeRequired, esriGPParameterDirectionOutput)
{
    out_feature_class_.add_same_as_input(in_features_);
}
