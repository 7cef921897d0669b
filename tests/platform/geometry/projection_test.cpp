/*
 * Tests CoordinateTransform with known projected values, round trips and the failures it reports.
 * Numeric codes become spatial references, a pair of them becomes a transform, and the transform
 * overwrites the coordinate arrays it is given, so the tests keep the input apart to compare with.
 * Further tests cover pairs that yield no transform, failed calls that must leave their arrays
 * alone, and bounds that must enclose curved edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/support/comma_locale.h"

namespace {

ISpatialReferencePtr from_code(long code)
{
    return create_spatial_reference_environment()->CreateSpatialReference(code);
}

// A failed creation is recorded here but does not stop the test: EXPECT_TRUE carries on and the
// null pointer is returned, so callers assert on the result before using it.
std::unique_ptr<CoordinateTransform> transform_between(long from, long to)
{
    auto transform = CoordinateTransform::create(from_code(from), from_code(to));
    EXPECT_TRUE(transform) << from << " -> " << to;
    return transform;
}

TEST(CoordinateTransform, GeographicToUtmAndBackRoundTrips)
{
    struct UtmCase {
        double lon, lat;
        long utm_code;
    };
    const UtmCase cases[] = {
        {15.0, 45.0, 32633},  // on the central meridian
        {-73.985, 40.748, 32618},  // New York
        {151.21, -33.87, 32756},  // Sydney, southern hemisphere
        {-0.1276, 51.5072, 32630},  // London, near the zone's edge
        {0.0, 0.0, 32631},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utm_code);
        auto forward = transform_between(4326, c.utm_code);
        auto backward = transform_between(c.utm_code, 4326);
        ASSERT_TRUE(forward && backward);
        double x = c.lon, y = c.lat;
        forward->transform(&x, &y, nullptr, 1);
        // The point (0, 0) lies 3 degrees west of its zone's central meridian, as far out as a
        // zone goes: 500000 less about 334000 leaves an easting near 166000, just inside the
        // limit.
        EXPECT_GT(x, 160000);
        EXPECT_LT(x, 840000);
        // Southern zones add 10000000 to the northing, so Sydney comes out positive too; the
        // equator in a northern zone gives 0, hence GE and not GT.
        EXPECT_GE(y, 0);
        EXPECT_LT(y, 10000000);
        backward->transform(&x, &y, nullptr, 1);
        EXPECT_NEAR(x, c.lon, 1e-6);
        EXPECT_NEAR(y, c.lat, 1e-6);
    }
}

TEST(CoordinateTransform, KeepsLongitudeFirstAndKnownValues)
{
    struct KnownCase {
        long from, to;
        double x, y;
        double expected_x, expected_y;
        double tolerance;
    };
    // With longitude first, (10, 0) gives x of about 1113195; read latitude first it would give 0.
    // The last case feeds in the Mercator northing of latitude 30, the radius times ln(tan(60
    // degrees)) or about 3503550, and expects 30 back.
    const KnownCase cases[] = {
        {4326, 3857, 10.0, 0.0, 6378137.0 * 10.0 * std::numbers::pi / 180.0, 0.0, 1e-6},
        {4326, 32633, 15.0, 45.0, 500000.0, 4982950.4, 0.1},
        {3857, 4326, 0.0, 6378137.0 * std::log(std::tan(std::numbers::pi / 4 + 30.0 * std::numbers::pi / 360.0)), 0.0,
         30.0, 1e-9},
    };
    for (const auto& c : cases) {
        auto transform = transform_between(c.from, c.to);
        ASSERT_TRUE(transform);
        double x = c.x, y = c.y;
        transform->transform(&x, &y, nullptr, 1);
        EXPECT_NEAR(x, c.expected_x, c.tolerance) << c.from << " -> " << c.to;
        EXPECT_NEAR(y, c.expected_y, c.tolerance) << c.from << " -> " << c.to;
    }
}

TEST(CoordinateTransform, TransformsManyPointsAndPassesZThrough)
{
    auto forward = transform_between(4269, 54027);
    auto backward = transform_between(54027, 4269);
    ASSERT_TRUE(forward && backward);
    const double lon[] = {-100.0, -80.0, 0.0};
    const double lat[] = {40.0, 25.0, 51.5};
    double x[] = {lon[0], lon[1], lon[2]};
    double y[] = {lat[0], lat[1], lat[2]};
    double z[] = {10.0, 20.0, 30.0};
    forward->transform(x, y, z, 3);
    EXPECT_GT(std::abs(x[0]), 1000.0);  // metres now
    backward->transform(x, y, z, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], lon[i], 1e-6) << i;
        EXPECT_NEAR(y[i], lat[i], 1e-6) << i;
        // Exact equality: z must survive both directions untouched, not merely come back close.
        EXPECT_EQ(z[i], 10.0 * (i + 1)) << i;
    }
    forward->transform(x, y, nullptr, 0);  // nothing to do
}

TEST(CoordinateTransform, NoTransformWhenNothingIsToBeDone)
{
    ISpatialReferencePtr wgs84 = from_code(4326);
    ISpatialReferencePtr unknown = create_unknown_coordinate_system();
    // A separate object with the same definition, got by writing the reference out as text and
    // reading it back: sameness has to be judged by content, not by pointer.
    ISpatialReferencePtr same_from_text = create_spatial_reference_environment()->CreateESRISpatialReference(
        IESRISpatialReferencePtr(wgs84)->exportToESRISpatialReference());
    EXPECT_FALSE(CoordinateTransform::create(nullptr, wgs84));
    EXPECT_FALSE(CoordinateTransform::create(wgs84, nullptr));
    EXPECT_FALSE(CoordinateTransform::create(unknown, wgs84));
    EXPECT_FALSE(CoordinateTransform::create(wgs84, unknown));
    EXPECT_FALSE(CoordinateTransform::create(wgs84, wgs84->Clone()));
    EXPECT_FALSE(CoordinateTransform::create(wgs84, same_from_text));
    // Both systems are in degrees but rest on different datums, so this pair does need a
    // transform.
    EXPECT_TRUE(CoordinateTransform::create(wgs84, from_code(4269)));
}

TEST(CoordinateTransform, FailureNamesThePointAndChangesNothing)
{
    auto transform = transform_between(4326, 32633);
    ASSERT_TRUE(transform);
    // The good point comes first: code that stored results as it went would have changed x[0] and
    // y[0] before reaching latitude 95.
    double x[] = {10.0, 10.0};
    double y[] = {45.0, 95.0};
    try {
        transform->transform(x, y, nullptr, 2);
        FAIL() << "latitude 95 was projected";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_NE(e.Description().find(L"(10, 95)"), std::wstring::npos) << e.Description();
    }
    EXPECT_EQ(x[0], 10.0);
    EXPECT_EQ(y[0], 45.0);
    EXPECT_EQ(y[1], 95.0);

    // The point is written with "." whatever the process locale.
    {
        const velkor::test::CommaDecimalLocale comma;
        ASSERT_TRUE(comma.active()) << "no locale with a decimal comma; scripts/setup generates one";
        // Both numbers have a fraction, so a locale leaking into the message would show as 10,5
        // and 95,25.
        double east[] = {10.5};
        double north[] = {95.25};
        try {
            transform->transform(east, north, nullptr, 1);
            ADD_FAILURE() << "latitude 95.25 was projected";
        } catch (const _com_error& e) {
            EXPECT_NE(e.Description().find(L"The point (10.5, 95.25) cannot be projected"), std::wstring::npos)
                << e.Description();
        }
    }

    try {
        transform->transform(nullptr, y, nullptr, 1);
        FAIL() << "a null array was accepted";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

TEST(CoordinateTransform, BoundsCoverTheCurvedEdges)
{
    auto transform = transform_between(32633, 4326);
    ASSERT_TRUE(transform);
    double xmin, ymin, xmax, ymax;
    // The box is centred on easting 500000, the central meridian. Along its top edge latitude
    // peaks in the middle and falls towards both corners, so a ymax taken from the corners would
    // be too low.
    transform->transform_bounds(300000, 5000000, 700000, 5400000, &xmin, &ymin, &xmax, &ymax);
    // The corners alone miss the bulge of the edges; every edge point is inside.
    for (double t = 0.0; t <= 1.0; t += 0.125) {
        // One point on the bottom, top, left and right edge for the current t. Steps of 0.125 are
        // exact in binary, so t reaches 1.0 and the corners are included.
        for (const auto& [ex, ey] :
             {std::pair{300000 + 400000 * t, 5000000.0}, std::pair{300000 + 400000 * t, 5400000.0},
              std::pair{300000.0, 5000000 + 400000 * t}, std::pair{700000.0, 5000000 + 400000 * t}}) {
            double x = ex, y = ey;
            transform->transform(&x, &y, nullptr, 1);
            EXPECT_GE(x, xmin - 1e-9);
            EXPECT_LE(x, xmax + 1e-9);
            EXPECT_GE(y, ymin - 1e-9);
            EXPECT_LE(y, ymax + 1e-9);
        }
    }
    EXPECT_LT(xmin, 15.0);
    EXPECT_GT(xmax, 15.0);
}

}  // namespace
