/*
 * Holds the conversion factors and names of the units in one constant table and answers lookups
 * from it. A factor of 0 means the unit is not of that kind, which is how lengths and angles are
 * told apart. Nothing here throws: a code outside the table gives null, false or 0.
 */
#include "platform/geometry/units_table.h"

#include <numbers>

namespace units {

namespace {

constexpr double radians_per_degree = std::numbers::pi / 180.0;

// Rows must stand in the order of the enum values, without gaps, because find_row uses the code as
// the index and does not compare the first column. A unit has one positive factor at most. The
// name for unit objects can differ from the display name, as with "Degree" and "Decimal Degree".
constexpr UnitRow rows[] = {
    {esriUnknownUnits, 0.0, 0.0, L"Unknown", 0, L"Unknown Unit", L"Unknown Units"},
    {esriInches, 0.0254, 0.0, L"Inch", 0, L"Inch", L"Inches"},
    {esriPoints, 0.0254 / 72.0, 0.0, L"Point", 0, L"Point", L"Points"},
    {esriFeet, 0.3048, 0.0, L"Foot", 9002, L"Foot", L"Feet"},
    {esriYards, 0.9144, 0.0, L"Yard", 9096, L"Yard", L"Yards"},
    {esriMiles, 1609.344, 0.0, L"Mile", 9093, L"Mile", L"Miles"},
    {esriNauticalMiles, 1852.0, 0.0, L"Nautical Mile", 9030, L"Nautical Mile", L"Nautical Miles"},
    {esriMillimeters, 0.001, 0.0, L"Millimeter", 1025, L"Millimeter", L"Millimeters"},
    {esriCentimeters, 0.01, 0.0, L"Centimeter", 1033, L"Centimeter", L"Centimeters"},
    {esriMeters, 1.0, 0.0, L"Meter", 9001, L"Meter", L"Meters"},
    {esriKilometers, 1000.0, 0.0, L"Kilometer", 9036, L"Kilometer", L"Kilometers"},
    {esriDecimalDegrees, 0.0, radians_per_degree, L"Degree", 9102, L"Decimal Degree", L"Decimal Degrees"},
    {esriDecimeters, 0.1, 0.0, L"Decimeter", 0, L"Decimeter", L"Decimeters"},
};

}  // namespace

const UnitRow* find_row(int code) noexcept
{
    // The limit follows the table's size: with 13 rows, 12 is the last code found and 13 gives
    // null.
    if (code < 0 || code >= static_cast<int>(std::size(rows)))
        return nullptr;
    return &rows[code];
}

bool is_valid(int code) noexcept
{
    return find_row(code) != nullptr;
}

bool is_linear(esriUnits unit) noexcept
{
    // Also false for esriUnknownUnits, whose factors are both 0, so a valid code need be neither
    // linear nor angular.
    return meters_per_unit(unit) > 0.0;
}

bool is_angular(esriUnits unit) noexcept
{
    return radians_per_unit(unit) > 0.0;
}

double meters_per_unit(esriUnits unit) noexcept
{
    const UnitRow* row = find_row(unit);
    return row ? row->meters_per_unit : 0.0;
}

double radians_per_unit(esriUnits unit) noexcept
{
    const UnitRow* row = find_row(unit);
    return row ? row->radians_per_unit : 0.0;
}

}  // namespace units
