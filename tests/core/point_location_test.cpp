#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/point_location.h"
#include "core/point_location_set.h"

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
    set.set_location(esriGeometryPoint, 1001);
    set.set_location(static_cast<esriGeometryType>(9), 2001);

    const std::pair<int, std::int32_t> cases[] = {
        {esriGeometryMultipoint, 1}, {esriGeometryPolyline, 1002}, {esriGeometryPolygon, 2001},
        {esriGeometryPoint, 1},      {9, 1},                       {esriGeometryNull, 1},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(set.location(static_cast<esriGeometryType>(type)), expected) << type;

    set.set_location(esriGeometryPolyline, 1);
    EXPECT_EQ(set.location(esriGeometryPolyline), 1);
    EXPECT_EQ(set.location(esriGeometryPolygon), 2001);
}

}  // namespace
