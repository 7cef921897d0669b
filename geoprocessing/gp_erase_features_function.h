#pragma once
// Erase Features: the input features minus the area of the erase polygons.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_overlay_operation_function_base.h"

class GpEraseFeaturesFunction : public GpFunction<GpEraseFeaturesFunction, GpOverlayOperationFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpEraseFeaturesFunction();
};
