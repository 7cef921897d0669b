#pragma once
// Make One Polygon from Polylines: one polygon per group of polylines.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_many2one_ordered_function_base.h"

class GpPolylines2PolygonFunction : public GpFunction<GpPolylines2PolygonFunction, GpMany2OneOrderedFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpPolylines2PolygonFunction();
};
