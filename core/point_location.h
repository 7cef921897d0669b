#pragma once
// The choices of which point stands for a multipoint, polyline or polygon in
// the coordinate and centroid tools, with their display texts.
#include <cstdint>
#include <map>
#include <string>

namespace velkor {

// Location identifiers, as the tools' settings store them.
inline constexpr std::int32_t location_center_point = 1;
inline constexpr std::int32_t location_from_point = 1001;
inline constexpr std::int32_t location_to_point = 1002;
inline constexpr std::int32_t location_label_point = 2001;

// The choices for multipoints; texts come from the current resource library.
class PointLocation {
public:
    PointLocation();
    virtual ~PointLocation() = default;

    // An identifier already listed keeps its first text.
    void add_location(std::int32_t id, const std::wstring& text);

    // Identifier to display text, in ascending identifier order.
    const std::map<std::int32_t, std::wstring>& locations() const noexcept { return locations_; }

private:
    std::map<std::int32_t, std::wstring> locations_;
};

// The choices for polylines: centre, FROM and TO points.
class PointOfLineLocation : public PointLocation {
public:
    PointOfLineLocation();
};

// The choices for polygons: centre and label points.
class PointOfPolygonLocation : public PointLocation {
public:
    PointOfPolygonLocation();
};

}  // namespace velkor
