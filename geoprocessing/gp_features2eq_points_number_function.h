#pragma once
// Convert Features to Equidistant Points (Fixed Number): a given number of
// points spread evenly along each feature.
#include "geoprocessing/gp_features2points_function_base.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_long.h"

class GpFeatures2EqPointsNumberFunction
    : public GpFunction<GpFeatures2EqPointsNumberFunction, GpFeatures2PointsFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpFeatures2EqPointsNumberFunction();
    // 2 to 10000 points.
    void validate_values(vp_type& vp) override;
    int point_mode(vp_type& vp) override;
    int point_count(vp_type& vp) override;

private:
    gputils::GpLong points_number_;
};
