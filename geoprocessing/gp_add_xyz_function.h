#pragma once
// Add X,Y,Z Coordinates: numbers in the chosen coordinate system.
#include "geoprocessing/gp_add_xy_function_base.h"
#include "geoprocessing/gp_function.h"

class GpAddXYZFunction : public GpFunction<GpAddXYZFunction, GpAddXYFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpAddXYZFunction();
};
