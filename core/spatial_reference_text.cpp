/*
 * Turns a spatial reference into projection-file text or into a short description built from
 * string-table words. Both ask the object which interfaces it supports: the export needs
 * IESRISpatialReference, and the description picks its kind word by the coordinate-system
 * interface that answers.
 */
#include "core/spatial_reference_text.h"

#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace utils {

namespace {

enum description_text : unsigned {
    type_label = res::str::spatial_reference_text_type,
    projected = res::str::spatial_reference_text_projected,
    geographic = res::str::spatial_reference_text_geographic,
    unknown = res::str::spatial_reference_text_unknown,
    coordinate_system = res::str::spatial_reference_text_coordinate_system,
    name_label = res::str::spatial_reference_text_name,
};

unsigned kind_text(ISpatialReference* spatial_reference)
{
    // The smart pointer is null when the object lacks the interface, so the test reads as a type
    // check.
    if (IProjectedCoordinateSystemPtr(spatial_reference))
        return projected;
    if (IGeographicCoordinateSystemPtr(spatial_reference))
        return geographic;
    return unknown;
}

}  // namespace

std::string spatial_reference_to_text(ISpatialReference* spatial_reference)
{
    // An exception during the export ends as "", the same result as an object without the export
    // interface; callers cannot tell the two apart.
    try {
        IESRISpatialReferencePtr exporter{spatial_reference};
        return exporter ? to_utf8(exporter->exportToESRISpatialReference()) : std::string();
    } catch (...) {
        return {};
    }
}

std::wstring describe_spatial_reference(ISpatialReference* spatial_reference, bool multi_line)
{
    // Must come before the Name() call below, which needs an object.
    if (!spatial_reference)
        return {};
    using velkor::load_string;
    std::wstring text = load_string(type_label) + L" " + load_string(kind_text(spatial_reference)) + L" " +
        load_string(coordinate_system);
    text += multi_line ? L"\n" : L";";
    text += load_string(name_label) + L" " + spatial_reference->Name();
    return text;
}

}  // namespace utils
