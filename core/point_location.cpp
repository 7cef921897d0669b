#include "core/point_location.h"

#include "core/resource_text.h"

namespace velkor {

namespace {

constexpr unsigned text_center_point = 16407;
constexpr unsigned text_from_point = 16408;
constexpr unsigned text_to_point = 16409;
constexpr unsigned text_label_point = 16410;

}  // namespace

PointLocation::PointLocation()
{
    add_location(location_center_point, load_string(text_center_point));
}

void PointLocation::add_location(std::int32_t id, const std::wstring& text)
{
    locations_.emplace(id, text);
}

PointOfLineLocation::PointOfLineLocation()
{
    add_location(location_from_point, load_string(text_from_point));
    add_location(location_to_point, load_string(text_to_point));
}

PointOfPolygonLocation::PointOfPolygonLocation()
{
    add_location(location_label_point, load_string(text_label_point));
}

}  // namespace velkor
