/*
 * Declares the parameters of the polyline smoothing tool and reads two of them back. The base
 * class runs the converter and asks this class, through the two overrides, for the algorithm and
 * the level of detail of the current run.
 */
#include "geoprocessing/gp_smooth_polylines_function.h"

#include "res/string_ids.h"

const gp_tool_descriptor GpSmoothPolylinesFunction::descriptor{
    L"SmoothPolylines", res::str::smooth_polylines_tool_title, res::str::smooth_polylines_tool_description,
    res::str::category_feature_conversions, 30021};

const gputils::EnumParamItemDef<GpSmoothPolylinesFunction::GpSmoothingAlgorithms>
    GpSmoothPolylinesFunction::smoothingAlgorithmParam_Items[] = {
        {L"Bezier Splines", BEZIER_SPLINES},
        {L"B-Splines", B_SPLINES},
        {nullptr, BEZIER_SPLINES},
};

namespace {
const gp_tool_registrar registrar(GpSmoothPolylinesFunction::descriptor, create_gp_tool<GpSmoothPolylinesFunction>);
}

GpSmoothPolylinesFunction::GpSmoothPolylinesFunction()
    : smooth_alg_(L"smooth_alg", velkor::load_string(res::str::smoothing_algorithm), esriGPParameterTypeRequired,
                  smoothingAlgorithmParam_Items, BEZIER_SPLINES),
      level_of_detail_(L"level_of_detail", velkor::load_string(res::str::level_of_detail), esriGPParameterTypeOptional)
{
    // The default has to lie within the range set on the next line, 50 to 500.
    level_of_detail_.set_default(100);
    level_of_detail_.set_range(gputils::in_range<long>(50, 500));
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    // Required and third in the list, so at least three values have to be given.
    add_parameter(smooth_alg_);
    add_parameter(level_of_detail_);
    add_parameter(id_field_name_);
}

int GpSmoothPolylinesFunction::smoothing_algorithm(vp_type& vp)
{
    // Everything but B_SPLINES yields 0, the Bezier algorithm, which is also the parameter's
    // default.
    return smooth_alg_.get_enum(vp) == B_SPLINES ? 1 : 0;
}

long GpSmoothPolylinesFunction::level_of_detail(vp_type& vp)
{
    return level_of_detail_.get_long(vp);
}
