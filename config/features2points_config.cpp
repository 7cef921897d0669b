/*
 * Adds the point settings after whatever the base constructor has registered.
 */
#include "config/features2points_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

Features2PointsConfig::Features2PointsConfig()
{
    // 1 selects all points; the fixed-number choice is 3.
    PointCategory = add(make_enum<Features2PointsPointCategoryProperty>(L"PointCategory", ids::point_category, 1));
    ExtractFirstPoint = add(make_bool(L"ExtractFirstPoint", ids::extract_first_point, true));
    ExtractLastPoint = add(make_bool(L"ExtractLastPoint", ids::extract_last_point, true));
    // Starts at 10, with 2 and 10000 as the limits.
    PointNumber = add(make_int_in_range(L"PointNumber", ids::equidistant_points_number, 10, 2, 10000));
}

}  // namespace velkor::config
