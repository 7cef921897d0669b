#pragma once
// Update Polygon Layer: the input features minus the update polygons, then the update polygons.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_overlay_operation_function_base.h"

class GpUpdatePolygonFeaturesFunction
    : public GpFunction<GpUpdatePolygonFeaturesFunction, GpOverlayOperationFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpUpdatePolygonFeaturesFunction();
};
