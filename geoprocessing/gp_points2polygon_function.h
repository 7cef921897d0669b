#pragma once
// Make One Polygon from Points: one polygon per group of points.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_many2one_ordered_function_base.h"

class GpPoints2PolygonFunction : public GpFunction<GpPoints2PolygonFunction, GpMany2OneOrderedFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpPoints2PolygonFunction();
};
