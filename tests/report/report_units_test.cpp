// The report's units: the platform's factors under the report's names, and
// the unit objects made from them.
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"
#include "report/arc_data_source_manager.h"

namespace {

// Checks that the lookups by unit code agree with one another and with the platform. Each linear
// unit is asked for by name, by factor and as a unit object, and the answers are held against one
// table. The second test covers code 11, which gives an angular unit measured in radians, and
// codes that must throw instead of giving an object.
TEST(ReportUnits, LinearUnitsHaveThePlatformsFactorsAndTheReportsNames)
{
    const struct {
        int code;
        const wchar_t* name;
        double meters;
    } cases[] = {
        {1, L"Inches", 0.0254},       {2, L"Points", 0.0254 / 72}, {3, L"Feet", 0.3048},      {5, L"Miles", 1609.344},
        {6, L"Nautical Miles", 1852}, {9, L"Meters", 1},           {10, L"Kilometers", 1000}, {12, L"Decimeters", 0.1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unit_name(c.code), c.name) << c.code;
        EXPECT_DOUBLE_EQ(meters_per_unit(c.code), c.meters) << c.code;
        // Compared exactly, where the line before tolerates a difference in the last digits: the
        // report must hand on the platform's own factor.
        EXPECT_EQ(meters_per_unit(c.code), units::meters_per_unit(static_cast<esriUnits>(c.code))) << c.code;
        ILinearUnitPtr unit(unit_object(c.code));
        ASSERT_TRUE(unit) << c.code;
        EXPECT_EQ(unit->Name(), c.name) << c.code;
        EXPECT_DOUBLE_EQ(unit->MetersPerUnit(), c.meters) << c.code;
    }
}

TEST(ReportUnits, DegreesAreAnAngularUnitAndUnknownUnitsHaveNoObject)
{
    IAngularUnitPtr degrees(unit_object(11));
    ASSERT_TRUE(degrees);
    EXPECT_EQ(degrees->Name(), L"Degrees");
    EXPECT_EQ(degrees->RadiansPerUnit(), 0.017453292519943295);
    EXPECT_EQ(degrees->RadiansPerUnit(), std::numbers::pi / 180);
    for (int code : {0, -1, 13}) {
        try {
            unit_object(code);
            // Reached when no exception comes; without it a code that gives a unit would pass
            // unnoticed.
            ADD_FAILURE() << code << " made a unit";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unknown units") << code;
        }
    }
}

}  // namespace
