/*
 * Adds the ID field, detail and algorithm settings to those for feature class output.
 */
#include "config/smooth_polylines_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

SmoothPolylinesConfig::SmoothPolylinesConfig()
{
    appendIdField = add(make_bool(L"appendIdField", ids::add_id_field, true));
    idFieldName = add(make_string(L"idFieldName", ids::id_field_name, L"ID"));
    // Starts at 100, with 50 and 500 as the limits.
    levelOfDetail = add(make_int_in_range(L"levelOfDetail", ids::level_of_detail, 100, 50, 500));
    smoothingAlgorithm =
        add(make_enum<SmoothingAlgorithmsProperty>(L"smoothingAlgorithm", ids::smoothing_algorithm, 0));
}

}  // namespace velkor::config
