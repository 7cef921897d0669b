/*
 * Supplies the mode and the number of points for a conversion that the base class carries out.
 * Validation limits the number before a run, and run_conversion then fetches it through
 * point_count. The distance is not overridden, so the base's 1.0 goes along and passes the base's
 * check for a positive interval.
 */
#include "geoprocessing/gp_features2eq_points_number_function.h"

#include "res/string_ids.h"

const gp_tool_descriptor GpFeatures2EqPointsNumberFunction::descriptor{
    L"Features2EquidistantPoints_FixedNumber", res::str::features2eq_points_number_convert_features_to_equidistant,
    res::str::features2eq_points_number_convert_features_to_equidistant_points_fixed,
    res::str::category_feature_conversions, 30017};

namespace {
const gp_tool_registrar registrar(GpFeatures2EqPointsNumberFunction::descriptor,
                                  create_gp_tool<GpFeatures2EqPointsNumberFunction>);
constexpr long fewest_points = 2;
constexpr long most_points = 10000;
}  // namespace

GpFeatures2EqPointsNumberFunction::GpFeatures2EqPointsNumberFunction()
    : points_number_(L"points_number", velkor::load_string(res::str::number_of_equidistant_points),
                     esriGPParameterTypeRequired)
{
    points_number_.set_default(10);
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(points_number_);
    add_parameter(id_field_name_);
}

int GpFeatures2EqPointsNumberFunction::point_mode(vp_type&)
{
    return 4;
}

int GpFeatures2EqPointsNumberFunction::point_count(vp_type& vp)
{
    // A run validates first, so a given count is at most 10000 here and the cast to int loses
    // nothing.
    return static_cast<int>(points_number_.get_long(vp));
}

void GpFeatures2EqPointsNumberFunction::validate_values(vp_type& vp)
{
    if (!points_number_.has_value(vp))
        return;
    const long count = points_number_.get_long(vp);
    // Both bounds are allowed: 2 and 10000 pass, while 1 and 10001 get the error.
    if (count < fewest_points || count > most_points)
        points_number_.set_error(vp,
                                 L"The value must be between " + std::to_wstring(fewest_points) + L" and " +
                                     std::to_wstring(most_points),
                                 1);
}
