/*
 * Adds the choice of algorithm and the level of detail to the smoothing base class. The overrides
 * read both from the parameter values passed in at each call, so the members hold definitions and
 * not the settings of a run.
 */
#pragma once
// Smooth Polylines: each polyline replaced by a smoothed curve.
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_long.h"
#include "geoprocessing/gp_smooth_polylines_function_base.h"

class GpSmoothPolylinesFunction : public GpFunction<GpSmoothPolylinesFunction, GpSmoothPolylinesFunctionBase> {
public:
    enum GpSmoothingAlgorithms { BEZIER_SPLINES = 0, B_SPLINES = 1 };
    static const gputils::EnumParamItemDef<GpSmoothingAlgorithms> smoothingAlgorithmParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpSmoothPolylinesFunction();
    int smoothing_algorithm(vp_type& vp) override;
    long level_of_detail(vp_type& vp) override;

private:
    gputils::GpEnum<GpSmoothingAlgorithms> smooth_alg_;
    gputils::GpLong level_of_detail_;
};
