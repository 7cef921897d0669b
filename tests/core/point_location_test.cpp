/*
 * Checks which point stands for a geometry: the choices offered per geometry type, the set that
 * remembers one choice per type, and the function that computes the chosen point. A choice is an
 * identifier, where 1 is the centre and is offered by each list, while lines and polygons add
 * their own. The set and the function treat a choice that the type does not offer differently: the
 * set falls back to the centre, the function throws.
 */
#include <gtest/gtest.h>
#include <ogr_geometry.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/exception.h"
#include "core/point_location.h"
#include "core/point_location_point.h"
#include "core/point_location_set.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/ogr_geometry.h"

namespace {

using location_texts = std::map<std::int32_t, std::wstring>;

TEST(PointLocation, ListsTheChoicesOfEachGeometryTypeInIdentifierOrder)
{
    EXPECT_EQ(velkor::PointLocation().locations(), (location_texts{{1, L"Center point"}}));
    EXPECT_EQ(velkor::PointOfLineLocation().locations(),
              (location_texts{{1, L"Center point"}, {1001, L"FROM point"}, {1002, L"TO point"}}));
    EXPECT_EQ(velkor::PointOfPolygonLocation().locations(),
              (location_texts{{1, L"Center point"}, {2001, L"Label point"}}));
}

TEST(PointLocation, KeepsTheFirstTextOfAnIdentifier)
{
    // The first text wins for built-in and added identifiers alike: 1001 stays "FROM point" and
    // 3001 stays "other".
    velkor::PointOfLineLocation list;
    list.add_location(1001, L"start");
    list.add_location(3001, L"other");
    list.add_location(3001, L"later");
    EXPECT_EQ(list.locations(),
              (location_texts{{1, L"Center point"}, {1001, L"FROM point"}, {1002, L"TO point"}, {3001, L"other"}}));
}

TEST(PointLocationSet, KeepsOneChoicePerOfferingTypeAndTheCentreForOthers)
{
    velkor::PointLocationSet set;
    set.set_location(esriGeometryPolyline, 1002);
    set.set_location(esriGeometryPolygon, 2001);
    // Points offer nothing but the centre, so this choice is dropped without an error, as is the
    // next one for type 9. Both read back as 1 below.
    set.set_location(esriGeometryPoint, 1001);
    set.set_location(static_cast<esriGeometryType>(9), 2001);

    const std::pair<int, std::int32_t> cases[] = {
        {esriGeometryMultipoint, 1},
        {esriGeometryPolyline, 1002},
        {esriGeometryPolygon, 2001},
        {esriGeometryPoint, 1},
        {9, 1},
        {esriGeometryNull, 1},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(set.location(static_cast<esriGeometryType>(type)), expected) << type;

    // Going back to the centre for lines must leave the polygon choice as it was.
    set.set_location(esriGeometryPolyline, 1);
    EXPECT_EQ(set.location(esriGeometryPolyline), 1);
    EXPECT_EQ(set.location(esriGeometryPolygon), 2001);
}

IGeometryPtr from_wkt(const char* wkt)
{
    OGRGeometry* parsed = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt, nullptr, &parsed) != OGRERR_NONE)
        throw std::invalid_argument(wkt);
    // createFromWkt leaves ownership with the caller, so the parsed geometry is freed here once
    // the converted one is made, or if the conversion throws.
    const std::unique_ptr<OGRGeometry> owned(parsed);
    return geometry_from_ogr(*owned, nullptr);
}

struct location_case {
    const char* shape;
    std::int32_t id;
    std::optional<std::pair<double, double>> expected;  // none: no point
};

TEST(LocationPoint, TakesThePointThatTheChoiceNames)
{
    // The centre depends on the type. Multipoints use the mean: (0+2+4)/3 = 2 and (0+0+6)/3 = 2.
    // Lines use the point at half the length, and gaps between parts do not count: with parts of 4
    // and 6 the half is 5, which is 1 into the second part, at (10 1). Polygons use the centre of
    // mass.
    const location_case cases[] = {
        {"POINT (3 4)", 1, {{3, 4}}},
        {"MULTIPOINT (0 0,2 0,4 6)", 1, {{2, 2}}},
        {"MULTIPOINT (5 5,5 5)", 1, {{5, 5}}},
        {"MULTIPOINT EMPTY", 1, std::nullopt},
        {"LINESTRING (0 0,10 0,10 10)", 1, {{10, 0}}},
        {"LINESTRING (0 0,10 0,10 10)", 1001, {{0, 0}}},
        {"LINESTRING (0 0,10 0,10 10)", 1002, {{10, 10}}},
        {"MULTILINESTRING ((0 0,4 0),(10 0,10 6))", 1, {{10, 1}}},
        {"POLYGON ((0 0,0 4,6 4,6 0,0 0))", 1, {{3, 2}}},
    };
    for (const auto& c : cases) {
        const IPointPtr point = velkor::location_point(from_wkt(c.shape), c.id);
        if (!c.expected) {
            EXPECT_FALSE(point) << c.shape;
            continue;
        }
        ASSERT_TRUE(point) << c.shape << " " << c.id;
        EXPECT_NEAR(point->X(), c.expected->first, 1e-9) << c.shape << " " << c.id;
        EXPECT_NEAR(point->Y(), c.expected->second, 1e-9) << c.shape << " " << c.id;
    }
    // A null geometry gives no point, like an empty one, and does not throw.
    EXPECT_FALSE(velkor::location_point(nullptr, 1));
}

TEST(LocationPoint, CentroidOfAUShapeLiesOutsideButItsLabelPointInside)
{
    // A U opening downwards: the notch x 2..8, y 0..8 holds the centre of mass.
    const IGeometryPtr u = from_wkt("POLYGON ((0 0,0 10,10 10,10 0,8 0,8 8,2 8,2 0,0 0))");
    IRelationalOperatorPtr area = u;

    const IPointPtr centroid = velkor::location_point(u, 1);
    ASSERT_TRUE(centroid);
    EXPECT_NEAR(centroid->X(), 5, 1e-9);
    // The full square has area 100 and centre height 5, the notch area 48 and centre height 4:
    // (500 - 192) / (100 - 48) = 308/52, about 5.92. That is below 8, so the point falls in the
    // notch.
    EXPECT_NEAR(centroid->Y(), 308.0 / 52.0, 1e-9);
    EXPECT_FALSE(area->Contains(centroid));

    const IPointPtr label = velkor::location_point(u, 2001);
    ASSERT_TRUE(label);
    // The exact label point is left open; what counts is that it lies inside.
    EXPECT_TRUE(area->Contains(label));
}

TEST(LocationPoint, RefusesAChoiceTheGeometryTypeDoesNotOffer)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"POINT (3 4)", 1001},
        {"MULTIPOINT (0 0,2 0)", 1002},
        {"MULTIPOINT (0 0,2 0)", 2001},
        {"LINESTRING (0 0,10 0)", 2001},
        {"LINESTRING (0 0,10 0)", 0},
        {"POLYGON ((0 0,0 4,6 4,6 0,0 0))", 1001},
        {"POLYGON ((0 0,0 4,6 4,6 0,0 0))", 1002},
    };
    for (const auto& [shape, id] : cases) {
        // The message is compared too, which EXPECT_THROW alone could not do. Reaching the line
        // after the call means that nothing was thrown.
        try {
            velkor::location_point(from_wkt(shape), id);
            ADD_FAILURE() << shape << " " << id;
        } catch (const velkor::exception& e) {
            EXPECT_EQ(e.message(), L"Unsupported point location type.");
        }
    }
}

}  // namespace
