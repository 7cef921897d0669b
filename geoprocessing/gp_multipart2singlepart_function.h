#pragma once
// Convert Multipart Shapes to Single Parts: one output feature per part.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_one2many_function_base.h"

class GpMultipart2SinglepartFunction : public GpFunction<GpMultipart2SinglepartFunction, GpOne2ManyFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpMultipart2SinglepartFunction();
};
