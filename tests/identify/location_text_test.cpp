// The identify window's location line in the degree formats: rounding that
// carries, signs kept near zero, and projected maps shown in degrees.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <memory>

#include "identify/location_text.h"
#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor::test {
namespace {

// (longitude, latitude) in the system of `code` as GDAL projects it.
std::pair<double, double> projected_by_gdal(double longitude, double latitude, int code)
{
    OGRSpatialReference nad83, target;
    // Each call overwrites the system held by the object, and the axis order below is set after
    // it, once the system is known.
    nad83.importFromEPSG(4269);  // the geographic system of EPSG:5070
    target.importFromEPSG(code);
    // Longitude first, for input and output alike. By default GDAL 3 follows the authority's
    // order, which for EPSG:4269 is latitude first, and the two values would be swapped.
    nad83.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> forward(OGRCreateCoordinateTransformation(&nad83, &target));
    double x = longitude, y = latitude;
    // Transform overwrites x and y in place. EXPECT is used because ASSERT returns without a value
    // and can't stand in a function that returns one.
    EXPECT_TRUE(forward && forward->Transform(1, &x, &y));
    return {x, y};
}

TEST(LocationTextTest, DegreeFormatsCarryKeepTheSignAndShowProjectedMapsInDegrees)
{
    const ISpatialReferencePtr geographic =
        create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326);
    const ISpatialReferencePtr albers = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(5070);
    const auto [utah_x, utah_y] = projected_by_gdal(-111.5, 39.5, 5070);

    // The map pointers are plain ones, kept alive by the smart pointers above. In the first case
    // 0.99999889 degrees is 59 minutes 59.996 seconds, which rounds to 60.00 and carries through
    // the minutes to 11 degrees. In the second the whole degrees are 0, so the minus sign has to
    // be written separately. In the third 59.999994 and 59.9994 minutes both round to 60.00 and
    // carry to 180 and 90.
    const struct {
        double x, y;
        ISpatialReference* map;
        esriUnits units;
        int format;
        std::wstring expected;
    } cases[] = {
        {10.99999889, 0.5, geographic, esriDecimalDegrees, dms_format, L"11\u00B00'0.00\"E  0\u00B030'0.00\"N"},
        {-0.5, -0.25, geographic, esriDecimalDegrees, ddm_format, L"-0 30.00  -0 15.00 Degrees Minutes"},
        {-179.9999999, 89.99999, geographic, esriDecimalDegrees, ddm_format, L"-180 0.00  90 0.00 Degrees Minutes"},
        {utah_x, utah_y, albers, esriMeters, decimal_degrees_format, L"-111.500  39.500 Decimal Degrees"},
        {utah_x, utah_y, albers, esriMeters, dms_format, L"111\u00B030'0.00\"W  39\u00B030'0.00\"N"},
        {utah_x, utah_y, albers, esriMeters, ddm_format, L"-111 30.00  39 30.00 Degrees Minutes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_location(c.x, c.y, c.map, c.units, c.format), c.expected) << c.x << " " << c.format;
}

// Map units outside the table have no format of their own: the coordinates
// are shown as they are, and no index past the table names a unit.
TEST(LocationTextTest, MapUnitsWithoutAFormatShowTheCoordinatesAsTheyAre)
{
    const ISpatialReferencePtr albers = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(5070);
    for (const esriUnits units : {esriUnknownUnits, esriPoints}) {
        SCOPED_TRACE(static_cast<int>(units));
        const int format = location_format_of(units);
        EXPECT_EQ(format, no_location_format);
        // Three decimals and no unit name: 1234.5678 is rounded to 1234.568.
        EXPECT_EQ(format_location(1234.5678, -5, albers, units, format), L"1234.568  -5.000");
    }
    // no_location_format is itself passed as an index, so the lookup has to check both ends of its
    // range, -1 included.
    for (const int past : {no_location_format, no_location_format + 1, 99, -1})
        EXPECT_EQ(location_format_name(past), L"") << past;
}

TEST(LocationTextTest, APointWithoutTextInTheFormatSaysWhy)
{
    const ISpatialReferencePtr geographic =
        create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326);
    // Two ways to have no text: degrees asked for without a coordinate system to convert with, and
    // a length format asked for on a map in degrees.
    const struct {
        ISpatialReference* map;
        esriUnits units;
        int format;
        std::wstring reason;
    } cases[] = {
        {nullptr, esriMeters, dms_format, L"No degrees: the map has no coordinate system"},
        {geographic, esriDecimalDegrees, 1, L"Decimal Degrees cannot be shown in Meters"},
    };
    for (const auto& c : cases) {
        try {
            format_location(1000, 1000, c.map, c.units, c.format);
            // Reached only when format_location returns instead of throwing.
            ADD_FAILURE() << c.format;
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Description(), c.reason);
        }
    }
}

}  // namespace
}  // namespace velkor::test
