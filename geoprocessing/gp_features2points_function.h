#pragma once
// Convert Features to Points: the vertices, the start, the end or both
// ends of polylines and polygon boundaries.
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_features2points_function_base.h"
#include "geoprocessing/gp_function.h"

class GpFeatures2PointsFunction : public GpFunction<GpFeatures2PointsFunction, GpFeatures2PointsFunctionBase> {
public:
    enum GpPointCategory { ALL = 0, START = 1, END = 2, BOTH_ENDS = 3 };
    static const gputils::EnumParamItemDef<GpPointCategory> pointCategoryParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpFeatures2PointsFunction();
    // The value of point_type.
    int point_mode(vp_type& vp) override;

private:
    gputils::GpEnum<GpPointCategory> point_type_;
};
