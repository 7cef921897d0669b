/*
 * Checks the two texts made from a spatial reference: a description of its kind and name, and the
 * text of a projection file. The references come from the factory by EPSG code, 32633 for a
 * projected system and 4326 for a geographic one, along with an unknown system and null. Null
 * gives empty text in both forms, while the unknown system is described but has no projection
 * text.
 */
#include <gtest/gtest.h>

#include "core/spatial_reference_text.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor::test {
namespace {

TEST(SpatialReferenceText, DescriptionsNameTheKindAndTheSystem)
{
    ISpatialReferenceFactoryPtr environment = create_spatial_reference_environment();
    const struct {
        ISpatialReferencePtr reference;
        std::wstring single_line;
        std::wstring multi_line;
    } cases[] = {
        {environment->CreateProjectedCoordinateSystem(32633),
         L"Type: Projected Coordinate System;Name: WGS 84 / UTM zone 33N",
         L"Type: Projected Coordinate System\nName: WGS 84 / UTM zone 33N"},
        {environment->CreateGeographicCoordinateSystem(4326), L"Type: Geographic Coordinate System;Name: WGS 84",
         L"Type: Geographic Coordinate System\nName: WGS 84"},
        {create_unknown_coordinate_system(), L"Type: Unknown Coordinate System;Name: Unknown",
         L"Type: Unknown Coordinate System\nName: Unknown"},
        {nullptr, L"", L""},
    };
    for (const auto& c : cases) {
        // The flag changes only what stands between type and name: a semicolon for false, a line
        // break for true.
        EXPECT_EQ(utils::describe_spatial_reference(c.reference, false), c.single_line);
        EXPECT_EQ(utils::describe_spatial_reference(c.reference, true), c.multi_line);
    }
}

TEST(SpatialReferenceText, ProjectionFileText)
{
    ISpatialReferenceFactoryPtr environment = create_spatial_reference_environment();
    const std::string projected = utils::spatial_reference_to_text(environment->CreateProjectedCoordinateSystem(32633));
    const std::string geographic =
        utils::spatial_reference_to_text(environment->CreateGeographicCoordinateSystem(4326));
    // rfind with position 0 can match only at the start, so this pins the keyword and name and
    // leaves the parameters after them open.
    EXPECT_EQ(projected.rfind("PROJCS[\"WGS_1984_UTM_Zone_33N\"", 0), 0u) << projected;
    EXPECT_EQ(geographic.rfind("GEOGCS[\"GCS_WGS_1984\"", 0), 0u) << geographic;
    EXPECT_EQ(utils::spatial_reference_to_text(create_unknown_coordinate_system()), "");
    EXPECT_EQ(utils::spatial_reference_to_text(nullptr), "");
}

}  // namespace
}  // namespace velkor::test
