#pragma once
// Units of measure by their platform codes (stored in settings and compared
// by callers), their conversion factors and their display names.
#include <string>

#include "platform/com/com_ptr.h"

class ISpatialReference;
VK_INTERFACE(IUnit);

enum esriUnits : int {
    esriUnknownUnits = 0,
    esriInches = 1,
    esriPoints = 2,
    esriFeet = 3,
    esriYards = 4,
    esriMiles = 5,
    esriNauticalMiles = 6,
    esriMillimeters = 7,
    esriCentimeters = 8,
    esriMeters = 9,
    esriKilometers = 10,
    esriDecimalDegrees = 11,
    esriDecimeters = 12,
};

enum esriCaseAppearance {
    esriCaseAppearanceUnchanged = 0,
    esriCaseAppearanceUpper = 1,
    esriCaseAppearanceLower = 2,
};

namespace units {

// True for the codes 0-12.
bool is_valid(int code) noexcept;
// True for the length units 1-10 and 12.
bool is_linear(esriUnits unit) noexcept;
bool is_angular(esriUnits unit) noexcept;
// Metres per unit of a linear unit, radians per unit of an angular one; 0 for
// esriUnknownUnits and codes outside 0-12.
double meters_per_unit(esriUnits unit) noexcept;
double radians_per_unit(esriUnits unit) noexcept;

// Square metres per acre and per hectare, for area outputs.
inline constexpr double square_meters_per_acre = 4046.8564224;
inline constexpr double square_meters_per_hectare = 10000.0;

}  // namespace units

// Converts values between esriUnits and names them.
class UnitConverter {
public:
    // Converting between a linear and an angular unit, or from or to
    // esriUnknownUnits (other than to itself), raises _com_error E_INVALIDARG.
    double ConvertUnits(double value, esriUnits from, esriUnits to) const;

    // "Meters", "Nautical Miles", "Decimal Degrees", "Unknown Units"; the
    // singular form without plural ("Foot", "Inch"). A code outside 0-12
    // raises _com_error E_INVALIDARG.
    std::wstring EsriUnitsAsString(esriUnits unit, esriCaseAppearance appearance, bool plural) const;
};

namespace utils {

// A new unit object for an esriUnits code: an ILinearUnit for the lengths, an
// IAngularUnit for esriDecimalDegrees; null for esriUnknownUnits and codes
// outside 0-12.
IUnitPtr create_unit(int code);

// The coordinate unit of a projected (linear) or geographic (angular)
// coordinate system; null for the unknown coordinate system and for null.
IUnitPtr get_spatial_reference_units(ISpatialReference* spatial_reference);

}  // namespace utils
