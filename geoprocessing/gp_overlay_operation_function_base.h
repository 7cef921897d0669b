#pragma once
// The overlay tools: the input's features against the polygons of a second
// layer, into a new feature class.
#include "geoprocessing/gp_convert_features_function_base.h"

class GpOverlayOperationFunctionBase : public GpConvertFeaturesFunctionBase {
public:
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

protected:
    GpOverlayOperationFunctionBase();

    gputils::GpInputFeatureClass overlay_features_;
};
