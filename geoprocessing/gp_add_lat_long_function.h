#pragma once
// Add Lat/Long Coordinates: angle texts in a geographic coordinate system.
#include "geoprocessing/gp_add_xy_function_base.h"
#include "geoprocessing/gp_function.h"

class GpAddLatLongFunction : public GpFunction<GpAddLatLongFunction, GpAddXYFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpAddLatLongFunction();
};
