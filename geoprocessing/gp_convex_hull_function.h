#pragma once
// Convex Hull: the convex or detailed hull of each group, optionally buffered.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_many2one_function_base.h"

class GpConvexHullFunction : public GpFunction<GpConvexHullFunction, GpMany2OneFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpConvexHullFunction();
};
