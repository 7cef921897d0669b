/*
 * Turns a map position into the text of the location line. A format index picks the route: the
 * coordinates as they are, a projection into a chosen system, longitude and latitude for the
 * degree formats, or a plain unit conversion for the linear ones. Indexes 0 to 10 double as
 * positions in one table of units, which also serves to find the starting format for a map. No
 * state is kept between calls.
 */
#include "identify/location_text.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "operations/table/dms_text.h"
#include "platform/com/com_error.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/point.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The position in this table is the format index, so the order must match the numbers in the
// header: esriKilometers is 0, esriDecimalDegrees is 10. Formats 11 to 14 have no entry.
constexpr esriUnits format_units[] = {esriKilometers,  esriMeters, esriDecimeters,    esriCentimeters,
                                      esriMillimeters, esriMiles,  esriNauticalMiles, esriYards,
                                      esriFeet,        esriInches, esriDecimalDegrees};

constexpr long wgs84_code = 4326;

bool is_degree_format(int index)
{
    return index == decimal_degrees_format || index == dms_format || index == ddm_format;
}

// (x, y) of the map in `target`; raises when the map has no system to start from.
IPointPtr projected_point(double x, double y, ISpatialReference* map_reference, ISpatialReference* target)
{
    IPointPtr point = com::make<::Point>();
    point->PutCoords(x, y);
    point->put_SpatialReference(map_reference);
    point->Project(target);
    // A position the target system cannot hold may come back empty or not finite; both become an
    // error here instead of reaching the text.
    if (point->IsEmpty() || !std::isfinite(point->X()) || !std::isfinite(point->Y()))
        _com_issue_errorex(E_FAIL, load_string(res::str::location_outside_system));
    return point;
}

// The point's longitude and latitude for the degree formats.
std::pair<double, double> geographic_position(double x, double y, ISpatialReference* map_reference, esriUnits map_units)
{
    // Angular map units already are longitude and latitude, so a unit conversion is enough and no
    // coordinate system is needed.
    if (units::is_angular(map_units)) {
        const UnitConverter converter;
        return {converter.ConvertUnits(x, map_units, esriDecimalDegrees),
                converter.ConvertUnits(y, map_units, esriDecimalDegrees)};
    }
    // Only a projected system can name the geographic system beneath it; anything else ends in the
    // error.
    const IProjectedCoordinateSystemPtr projected(map_reference);
    if (!projected)
        _com_issue_errorex(E_FAIL, load_string(res::str::location_needs_coordinate_system));
    ISpatialReferencePtr geographic = projected->GeographicCoordinateSystem();
    if (!geographic)
        geographic = create_spatial_reference_environment()->CreateGeographicCoordinateSystem(wgs84_code);
    const IPointPtr point = projected_point(x, y, map_reference, geographic);
    return {point->X(), point->Y()};
}

// Writes 12.5 with 'E' and 'W' as 12°30'0.00"E and -12.5 as 12°30'0.00"W: the letter carries the
// sign. The degree sign is put in as UTF-8 bytes, so the text has to go through to_wide.
std::wstring dms_text(double value, char positive, char negative)
{
    const sexagesimal_angle angle = split_degrees(value, angular_format::DMS, 2);
    char text[80];
    std::snprintf(text, sizeof text, "%lld\xC2\xB0%lld'%.2f\"%c", static_cast<long long>(angle.degrees),
                  static_cast<long long>(angle.minutes), angle.seconds, value > 0 ? positive : negative);
    return utils::to_wide(text);
}

// Degrees and decimal minutes with two places: -0.5 becomes -0 30.00.
std::wstring ddm_text(double value)
{
    const sexagesimal_angle angle = split_degrees(value, angular_format::DDM, 2);
    // The sign goes before the degrees, so that -0.5 is not shown as 0.5.
    char text[80];
    std::snprintf(text, sizeof text, "%s%lld %.2f", angle.negative ? "-" : "", static_cast<long long>(angle.degrees),
                  angle.decimal_minutes);
    return utils::to_wide(text);
}

std::wstring chosen_system_text(double x, double y, ISpatialReference* map_reference, ISpatialReference* chosen)
{
    // A map without a coordinate system, or a point outside the chosen
    // system's area, has no position to show there.
    if (!chosen || !map_reference)
        return {};
    try {
        const IPointPtr point = projected_point(x, y, map_reference, chosen);
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%.3f  %.3f ", point->X(), point->Y());
        return utils::to_wide(numbers) + chosen->Name() + L" Units";
    } catch (const _com_error&) {
        return {};
    }
}

}  // namespace

// A map in esriFeet gets 8; units outside the table get no_location_format, which format_location
// prints without a unit.
int location_format_of(esriUnits map_units)
{
    for (int i = 0; i < static_cast<int>(std::size(format_units)); ++i)
        if (format_units[i] == map_units)
            return i;
    return no_location_format;
}

std::wstring location_format_name(int index)
{
    switch (index) {
    case dms_format: return L"Degrees Minutes Seconds";
    case ddm_format: return L"Degrees Decimal Minutes";
    case chosen_system_format: return L"More...";
    default:
        // Formats 11 to 13 were handled above, so what is left past the table, such as 14, has no
        // name.
        if (index < 0 || index >= static_cast<int>(std::size(format_units)))
            return {};
        return UnitConverter().EsriUnitsAsString(format_units[index], esriCaseAppearanceUnchanged, true);
    }
}

std::wstring format_location(double x, double y, ISpatialReference* map_reference, esriUnits map_units,
                             int format_index, ISpatialReference* chosen_reference)
{
    char text[160];
    if (format_index == chosen_system_format)
        return chosen_system_text(x, y, map_reference, chosen_reference);
    // Map units not in the table: the coordinates as they are.
    if (format_index == no_location_format) {
        std::snprintf(text, sizeof text, "%.3f  %.3f", x, y);
        return utils::to_wide(text);
    }
    // 13 and 14 have returned by now, so from here the index is 0 to 12: a table entry or one of
    // the two degree texts.
    if (format_index < 0 || format_index > no_location_format)
        return {};
    if (is_degree_format(format_index)) {
        const auto [longitude, latitude] = geographic_position(x, y, map_reference, map_units);
        if (format_index == dms_format)
            return dms_text(longitude, 'E', 'W') + L"  " + dms_text(latitude, 'N', 'S');
        if (format_index == ddm_format)
            return ddm_text(longitude) + L"  " + ddm_text(latitude) + L" Degrees Minutes";
        x = longitude;
        y = latitude;
    } else {
        const UnitConverter converter;
        // A linear format needs linear map units: degrees have no fixed length to convert.
        if (!units::is_linear(map_units))
            _com_issue_errorex(
                E_FAIL,
                format_string_2(res::str::location_unit_mismatch,
                                converter.EsriUnitsAsString(map_units, esriCaseAppearanceUnchanged, true),
                                location_format_name(format_index)));
        // From metres to format 0, 1500 becomes 1.5 and is printed as 1.500.
        x = converter.ConvertUnits(x, map_units, format_units[format_index]);
        y = converter.ConvertUnits(y, map_units, format_units[format_index]);
    }
    std::snprintf(text, sizeof text, "%.3f  %.3f ", x, y);
    return utils::to_wide(text) + location_format_name(format_index);
}

}  // namespace velkor
