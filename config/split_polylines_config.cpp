/*
 * Registers the split method, its count and length, the selection switch and the ID field
 * settings, in that order.
 */
#include "config/split_polylines_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

SplitPolylinesConfig::SplitPolylinesConfig()
{
    SplitMethod = add(make_enum<SplitPolylinesSplitMethodProperty>(L"SplitMethod", ids::split_method, 1));
    // The upper limit is the largest signed 32-bit integer, so the range shuts out only negative
    // numbers.
    SegmentCount = add(make_int_in_range(L"SegmentCount", ids::segment_count, 10, 0, 2147483647));
    SegInterval = add(make_double(L"SegInterval", ids::segment_length, 10.0));
    SplitUseSelFeatures = add(make_bool(L"SplitUseSelFeatures", ids::split_using_selected, false));
    appendIdField = add(make_bool(L"appendIdField", ids::add_id_field, true));
    idFieldName = add(make_string(L"idFieldName", ids::id_field_name, L"ID"));
}

}  // namespace velkor::config
