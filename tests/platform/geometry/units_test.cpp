/*
 * Checks unit conversion, unit names, the table of unit codes and the making of unit objects
 * against fixed expected values. Rows of cases drive the tests, so a new unit needs rows here and
 * a wider range of codes. Codes 0 to 12 are the valid ones. The tests also step just outside them,
 * to -1 and 13, where conversion and naming throw a _com_error but create_unit returns null.
 * Linear units have a factor in metres and the one angular unit a factor in radians, and no
 * conversion crosses between the two kinds.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"

namespace {

struct ConversionCase {
    double value;
    esriUnits from;
    esriUnits to;
    double expected;
    double tolerance;
};

TEST(UnitConverter, ConvertsBetweenUnitsOfOneKind)
{
    // The tolerances follow the size and precision of the expected value: 1000 / 0.3048 is
    // 3280.839895..., so the rounded 3280.8399 needs 1e-4. A tolerance of 0.0 demands the very
    // same number back, which holds for a unit converted to itself, even the unknown one.
    const ConversionCase cases[] = {
        {1000.0, esriMeters, esriFeet, 3280.8399, 1e-4},
        {1.0, esriFeet, esriMeters, 0.3048, 1e-15},
        {72.0, esriPoints, esriInches, 1.0, 1e-12},
        {1.0, esriInches, esriMillimeters, 25.4, 1e-12},
        {1.0, esriMiles, esriMeters, 1609.344, 1e-9},
        {1.0, esriNauticalMiles, esriKilometers, 1.852, 1e-12},
        {1.0, esriYards, esriFeet, 3.0, 1e-12},
        {2.5, esriKilometers, esriDecimeters, 25000.0, 1e-9},
        {1.0, esriCentimeters, esriMillimeters, 10.0, 1e-12},
        {12.5, esriDecimalDegrees, esriDecimalDegrees, 12.5, 0.0},
        {7.0, esriUnknownUnits, esriUnknownUnits, 7.0, 0.0},
    };
    const UnitConverter converter;
    for (const auto& c : cases)
        EXPECT_NEAR(converter.ConvertUnits(c.value, c.from, c.to), c.expected, c.tolerance) << c.from << " -> " << c.to;
}

TEST(UnitConverter, RefusesConversionsWithoutAFactor)
{
    // Plain integers, because 13 and -1 are no enumerators. Unknown units are refused on either
    // side, although unknown to unknown passes in the test above.
    const std::pair<int, int> refused[] = {
        {esriMeters, esriDecimalDegrees},
        {esriDecimalDegrees, esriFeet},
        {esriUnknownUnits, esriMeters},
        {esriMeters, esriUnknownUnits},
        {13, esriMeters},
        {esriMeters, -1},
    };
    const UnitConverter converter;
    for (const auto& [from, to] : refused) {
        try {
            converter.ConvertUnits(1.0, static_cast<esriUnits>(from), static_cast<esriUnits>(to));
            // A non-fatal failure, so the remaining pairs still run; the handler below catches
            // only _com_error.
            ADD_FAILURE() << from << " -> " << to << " converted";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
            EXPECT_FALSE(e.Description().empty());
        }
    }
}

TEST(UnitConverter, NamesUnitsSingularAndPluralInEachCase)
{
    struct NameCase {
        esriUnits unit;
        esriCaseAppearance appearance;
        bool plural;
        const wchar_t* expected;
    };
    // Singulars such as Foot and Inch cannot be had by dropping an s from the plural, so both
    // forms need their own rows.
    const NameCase cases[] = {
        {esriMeters, esriCaseAppearanceUnchanged, true, L"Meters"},
        {esriMeters, esriCaseAppearanceUnchanged, false, L"Meter"},
        {esriFeet, esriCaseAppearanceUnchanged, true, L"Feet"},
        {esriFeet, esriCaseAppearanceUnchanged, false, L"Foot"},
        {esriInches, esriCaseAppearanceUnchanged, false, L"Inch"},
        {esriNauticalMiles, esriCaseAppearanceUnchanged, true, L"Nautical Miles"},
        {esriDecimalDegrees, esriCaseAppearanceUnchanged, true, L"Decimal Degrees"},
        {esriUnknownUnits, esriCaseAppearanceUnchanged, true, L"Unknown Units"},
        {esriKilometers, esriCaseAppearanceLower, true, L"kilometers"},
        {esriDecimeters, esriCaseAppearanceUpper, true, L"DECIMETERS"},
    };
    const UnitConverter converter;
    for (const auto& c : cases)
        EXPECT_EQ(converter.EsriUnitsAsString(c.unit, c.appearance, c.plural), c.expected);
    EXPECT_THROW(converter.EsriUnitsAsString(static_cast<esriUnits>(13), esriCaseAppearanceUnchanged, true),
                 _com_error);
}

TEST(UnitsTable, SortsCodesByKind)
{
    // One step past each end of the valid range, so both bounds are tested.
    for (int code = -1; code <= 13; ++code) {
        const auto unit = static_cast<esriUnits>(code);
        const bool valid = code >= 0 && code <= 12;
        const bool angular = code == esriDecimalDegrees;
        const bool linear = valid && !angular && code != esriUnknownUnits;
        EXPECT_EQ(units::is_valid(code), valid) << code;
        EXPECT_EQ(units::is_linear(unit), linear) << code;
        EXPECT_EQ(units::is_angular(unit), angular) << code;
        // A factor is positive only for its own kind: decimal degrees must give no positive
        // metres, and metres no positive radians. Unknown and invalid codes give neither.
        EXPECT_EQ(units::meters_per_unit(unit) > 0.0, linear) << code;
        EXPECT_EQ(units::radians_per_unit(unit) > 0.0, angular) << code;
    }
}

TEST(CreateUnit, GivesALinearOrAngularUnitPerCode)
{
    struct UnitCase {
        int code;
        const wchar_t* name;
        double meters_per_unit;  // 0 for the angular unit
    };
    const UnitCase linear_and_angular[] = {
        {esriInches, L"Inch", 0.0254},
        {esriPoints, L"Point", 0.0254 / 72.0},
        {esriFeet, L"Foot", 0.3048},
        {esriYards, L"Yard", 0.9144},
        {esriMiles, L"Mile", 1609.344},
        {esriNauticalMiles, L"Nautical Mile", 1852.0},
        {esriMillimeters, L"Millimeter", 0.001},
        {esriCentimeters, L"Centimeter", 0.01},
        {esriMeters, L"Meter", 1.0},
        {esriKilometers, L"Kilometer", 1000.0},
        {esriDecimalDegrees, L"Degree", 0.0},
        {esriDecimeters, L"Decimeter", 0.1},
    };
    for (const auto& c : linear_and_angular) {
        IUnitPtr unit = utils::create_unit(c.code);
        ASSERT_TRUE(unit) << c.code;
        EXPECT_EQ(unit->Name(), c.name);
        // Converting the pointer asks the object for the other interface and leaves null if it has
        // none, so exactly one of the two may be set.
        ILinearUnitPtr linear = unit;
        IAngularUnitPtr angular = unit;
        // The zero in the row for degrees leads to the other branch, where one unit is pi / 180,
        // about 0.01745 radians.
        if (c.meters_per_unit > 0.0) {
            ASSERT_TRUE(linear) << c.code;
            EXPECT_FALSE(angular);
            EXPECT_DOUBLE_EQ(linear->MetersPerUnit(), c.meters_per_unit);
        } else {
            ASSERT_TRUE(angular) << c.code;
            EXPECT_FALSE(linear);
            EXPECT_DOUBLE_EQ(angular->RadiansPerUnit(), std::numbers::pi / 180.0);
        }
    }
    // Codes without a unit, the unknown unit 0 among them, give null and no exception, so callers
    // must test the result.
    for (int code : {0, 13, -1, -1000})
        EXPECT_FALSE(utils::create_unit(code)) << code;
}

}  // namespace
