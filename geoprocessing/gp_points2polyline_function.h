#pragma once
// Make One Polyline from Points: one polyline per group of points.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_many2one_ordered_function_base.h"

class GpPoints2PolylineFunction : public GpFunction<GpPoints2PolylineFunction, GpMany2OneOrderedFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpPoints2PolylineFunction();
    esriGeometryType output_geometry_type() override;
};
