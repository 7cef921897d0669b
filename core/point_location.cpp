/*
 * Fills the lists of point choices, each constructor loading its texts once, when the object is
 * made.
 */
#include "core/point_location.h"

#include "core/resource_text.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

}  // namespace

PointLocation::PointLocation()
{
    add_location(location_center_point, load_string(res::str::text_center_point));
}

void PointLocation::add_location(std::int32_t id, const std::wstring& text)
{
    locations_.emplace(id, text);
}

// The base constructor has already added the centre point, so the list reads 1, 1001, 1002.
PointOfLineLocation::PointOfLineLocation()
{
    add_location(location_from_point, load_string(res::str::text_from_point));
    add_location(location_to_point, load_string(res::str::text_to_point));
}

PointOfPolygonLocation::PointOfPolygonLocation()
{
    add_location(location_label_point, load_string(res::str::text_label_point));
}

}  // namespace velkor
