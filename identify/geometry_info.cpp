/*
 * Finds the row's first geometry field and turns its shape into label and text pairs, in the order
 * the panel shows them: coordinate system, extent, type, Z and M, then measurements. The unit
 * label is both input and output, since it is replaced only when the shape has a spatial reference
 * and is otherwise reused from the caller's last shape.
 */
#include "identify/geometry_info.h"

#include <cmath>
#include <cstdio>

#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/icurve.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The label is joined on after formatting, so only the number has to fit the buffer: 12.5 with
// "%f" and " Meters" gives "12.500000 Meters". snprintf cuts a longer number at 127 characters.
std::wstring printed(const char* format, double value, const std::wstring& label)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return utils::to_wide(text) + label;
}

std::wstring counted(long count)
{
    return std::to_wstring(count);
}

}  // namespace

GeometryFacts geometry_facts(IRow* row, std::wstring& units_label)
{
    GeometryFacts facts;
    if (!row)
        return facts;
    const IFieldsPtr fields = row->Fields();
    for (long i = 0; i < fields->FieldCount(); ++i) {
        const IFieldPtr field = fields->Field(i);
        if (field->Type() != esriFieldTypeGeometry)
            continue;
        const VARIANT value = row->Value(i);
        // A row without a shape holds some other variant type here, which gives a null shape and
        // so an empty list.
        const IGeometryPtr shape = value.vt() == VT_UNKNOWN ? IGeometryPtr(value.punkVal()) : nullptr;
        const IGeometryDefPtr definition = field->GeometryDef();
        if (!shape || !definition)
            return facts;
        if (const ISpatialReferencePtr reference = shape->SpatialReference(); reference) {
            facts.emplace_back(load_string(res::str::geometry_info_coordinate_system), reference->Name());
            // Stays as the unit when the reference is neither projected nor geographic.
            units_label = L"??";
            if (const IProjectedCoordinateSystemPtr projected(reference); projected)
                units_label = projected->CoordinateUnit()->Name() + L"s";
            else if (const IGeographicCoordinateSystemPtr geographic(reference); geographic)
                units_label = geographic->CoordinateUnit()->Name() + L"s";
        }
        const std::wstring unit = L" " + units_label;
        const esriGeometryType type = shape->GeometryType();
        // A point is left out because its X and Y are listed below, and an empty shape has no
        // extent to show.
        if (type != esriGeometryPoint && !shape->IsEmpty()) {
            const IEnvelopePtr box = shape->Envelope();
            facts.emplace_back(load_string(res::str::geometry_info_top), printed("%f", box->YMax(), unit));
            facts.emplace_back(load_string(res::str::geometry_info_left), printed("%f", box->XMin(), unit));
            facts.emplace_back(load_string(res::str::geometry_info_right), printed("%f", box->XMax(), unit));
            facts.emplace_back(load_string(res::str::geometry_info_bottom), printed("%f", box->YMin(), unit));
        }
        // Type, Z and M come from the field's definition, not from the shape, so they can be told
        // for an empty shape too.
        facts.emplace_back(load_string(res::str::geometry_info_geometry_type),
                           utils::to_wide(utils::geometry_type_name(definition->GeometryType())));
        const std::wstring yes = load_string(res::str::geometry_info_yes), no = load_string(res::str::geometry_info_no);
        facts.emplace_back(load_string(res::str::geometry_info_contains_z), definition->HasZ() ? yes : no);
        facts.emplace_back(load_string(res::str::geometry_info_contains_m), definition->HasM() ? yes : no);
        // An empty shape ends here, before its coordinates and measurements are asked for.
        if (shape->IsEmpty())
            return facts;
        // Each conversion gives null when the shape lacks that interface, so the shape itself
        // decides which of the following lines appear, and one shape can get several.
        if (const IPointPtr point(shape); point) {
            facts.emplace_back(L"X", printed("%f", point->X(), unit));
            facts.emplace_back(L"Y", printed("%f", point->Y(), unit));
        }
        if (const IAreaPtr area(shape); area)
            facts.emplace_back(load_string(res::str::geometry_info_area),
                               printed("%f ", area->Area(), load_string(res::str::geometry_info_square) + unit));
        if (const ICurvePtr curve(shape); curve)
            facts.emplace_back(load_string(res::str::geometry_info_length), printed("%f", curve->Length(), unit));
        if (const IPointCollectionPtr points(shape); points)
            facts.emplace_back(load_string(res::str::geometry_info_point_count), counted(points->PointCount()));
        return facts;
    }
    return facts;
}

}  // namespace velkor
