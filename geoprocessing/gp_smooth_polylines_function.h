#pragma once
// Smooth Polylines: each polyline replaced by a smoothed curve.
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_long.h"
#include "geoprocessing/gp_one2many_function_base.h"

// Polyline input and output.
class GpSmoothPolylinesFunctionBase : public GpOne2ManyFunctionBase {
protected:
    GpSmoothPolylinesFunctionBase() { in_features_.add_geometry_type(esriGeometryPolyline); }
};

class GpSmoothPolylinesFunction : public GpFunction<GpSmoothPolylinesFunction, GpSmoothPolylinesFunctionBase> {
public:
    enum GpSmoothingAlgorithms { BEZIER_SPLINES = 0, B_SPLINES = 1 };
    static const gputils::EnumParamItemDef<GpSmoothingAlgorithms> smoothingAlgorithmParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpSmoothPolylinesFunction();

private:
    gputils::GpEnum<GpSmoothingAlgorithms> smooth_alg_;
    gputils::GpLong level_of_detail_;
};
