#pragma once
// Convex Hull Multiple: one hull around the features of several layers.
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_measure_unit.h"
#include "geoprocessing/gp_multi_value.h"
#include "geoprocessing/gp_output_de_feature_class.h"

class GpMLConvexHullFunction : public GpFunction<GpMLConvexHullFunction, GpFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpMLConvexHullFunction();
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

private:
    gputils::GpMultiValue in_features_;
    gputils::GpOutputDEFeatureClass out_feature_class_;
    gputils::GpBoolean detailed_hull_;
    gputils::GpMeasureUnit buffer_size_;
};
