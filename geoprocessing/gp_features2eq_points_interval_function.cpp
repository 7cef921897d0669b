/*
 * Supplies the mode and the spacing for a conversion that the base class carries out. Its
 * run_conversion asks point_mode and point_distance, then hands both to the converter. Validation
 * reads the interval with the same get_distance call and the input's spatial reference, so the
 * number checked and the number used are in the same units.
 */
#include "geoprocessing/gp_features2eq_points_interval_function.h"

#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpFeatures2EqPointsIntervalFunction::descriptor{
    L"Features2EquidistantPoints_FixedInterval", res::str::features2eq_points_interval_convert_features_to_equidistant,
    res::str::features2eq_points_interval_convert_features_to_equidistant_points_fixed,
    res::str::category_feature_conversions, 30018};

namespace {
const gp_tool_registrar registrar(GpFeatures2EqPointsIntervalFunction::descriptor,
                                  create_gp_tool<GpFeatures2EqPointsIntervalFunction>);
}

GpFeatures2EqPointsIntervalFunction::GpFeatures2EqPointsIntervalFunction()
    : interval_(L"interval", velkor::load_string(res::str::interval_between_equidistant_points),
                esriGPParameterTypeRequired)
{
    interval_.add_dependency(L"in_features");
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(interval_);
    add_parameter(id_field_name_);
}

int GpFeatures2EqPointsIntervalFunction::point_mode(vp_type&)
{
    return 5;
}

double GpFeatures2EqPointsIntervalFunction::point_distance(vp_type& vp, ITable* input)
{
    // The query gives null for a table that is no geodataset; the interval is then read without a
    // spatial reference.
    IGeoDatasetPtr dataset = com::query<IGeoDataset>(input);
    return interval_.get_distance(vp, dataset ? dataset->SpatialReference().get() : nullptr);
}

void GpFeatures2EqPointsIntervalFunction::validate_values(vp_type& vp)
{
    // Validate comes here even after a parameter's own check has found an error, so either value
    // may be missing.
    if (!in_features_.has_value(vp) || !interval_.has_value(vp))
        return;
    IGeoDatasetPtr input = in_features_.get_feature_class(vp);
    // NaN is no interval either.
    if (!(interval_.get_distance(vp, input ? input->SpatialReference().get() : nullptr) > 0.0))
        interval_.set_error(vp, L"Interval must be greater than 0.0", 1);
}
