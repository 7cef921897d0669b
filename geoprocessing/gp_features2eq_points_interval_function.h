#pragma once
// Convert Features to Equidistant Points (Fixed Interval): points at every
// given distance along each feature.
#include "geoprocessing/gp_features2points_function_base.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_measure_unit.h"

class GpFeatures2EqPointsIntervalFunction
    : public GpFunction<GpFeatures2EqPointsIntervalFunction, GpFeatures2PointsFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpFeatures2EqPointsIntervalFunction();
    // The interval in the input's units must be above 0.
    void validate_values(vp_type& vp) override;
    int point_mode(vp_type& vp) override;
    // The interval in the units of the input's spatial reference.
    double point_distance(vp_type& vp, ITable* input) override;

private:
    gputils::GpMeasureUnit interval_;
};
