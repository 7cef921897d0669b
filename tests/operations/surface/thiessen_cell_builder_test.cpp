/*
 * Compares the cells of ThiessenCellBuilder with those of a plain reference construction, using
 * the area of their symmetric difference as the measure. Sites are loaded together with the
 * bounding rectangle that limits the cells, and only then are cells requested by site index. Small
 * layouts cover ties, lines and repeated points; a large random set covers scale. Further tests
 * fix the marking of repeats, the cases without a cell, and the winding and closure of a ring.
 */
#include "operations/surface/thiessen_cell_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolygon.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/operations/surface/thiessen_reference.h"

namespace {

using velkor::PlaneVertex;
using velkor::test::ReferenceRectangle;

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

IPolygonPtr polygon_of(const std::vector<PlaneVertex>& ring)
{
    const IPolygonPtr polygon = create_geometry(esriGeometryPolygon);
    const IPointCollectionPtr points = polygon;
    const IPointPtr point = create_geometry(esriGeometryPoint);
    for (const PlaneVertex& v : ring) {
        point->PutCoords(v.x, v.y);
        points->AddPoint(point);
    }
    // Brings the ring into the valid form that the area and overlay operations expect, whichever
    // way the vertices ran.
    ITopologicalOperatorPtr(polygon)->Simplify();
    return polygon;
}

double area_of(IGeometry* geometry)
{
    const IAreaPtr area = geometry;
    // A missing geometry counts as area 0, so the callers can add up or compare cells that don't
    // exist.
    return area ? area->Area() : 0.0;
}

// Area of the symmetric difference of the builder's cell and the plain
// construction's cell.
double difference_from_reference(const ThiessenCellBuilder& builder, std::vector<ThiessenSite> sites,
                                 const ReferenceRectangle& rectangle, std::size_t index)
{
    // Works on the by-value copy of the sites: the marking changes it, and the caller's list stays
    // as it was. It has to come before the reference ring is built.
    velkor::test::reference_mark_repeats(sites);
    const IPolygonPtr expected = polygon_of(velkor::test::reference_thiessen_ring(sites, rectangle, index));
    const IPolygonPtr actual = builder.build_cell(index);
    // A missing cell differs by the whole expected area, so it passes only if the reference has no
    // area either.
    if (!actual)
        return area_of(expected);
    return area_of(ITopologicalOperatorPtr(actual)->SymmetricDifference(expected));
}

struct CellCase {
    std::string name;
    std::vector<ThiessenSite> sites;
};

ReferenceRectangle bounds_of(const std::vector<ThiessenSite>& sites)
{
    // Starts inside out, so the first site sets all four sides. An empty list would leave it that
    // way.
    ReferenceRectangle r{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const ThiessenSite& s : sites) {
        r.xmin = std::min(r.xmin, s.x), r.ymin = std::min(r.ymin, s.y);
        r.xmax = std::max(r.xmax, s.x), r.ymax = std::max(r.ymax, s.y);
    }
    return r;
}

class ThiessenCells : public testing::TestWithParam<CellCase> {};

// Every cell equals the plain construction's, and the cells together
// cover the rectangle exactly.
TEST_P(ThiessenCells, MatchReferenceAndCoverTheRectangle)
{
    const auto& sites = GetParam().sites;
    const ReferenceRectangle r = bounds_of(sites);
    ThiessenCellBuilder builder;
    builder.load_sites(sites, r.xmin, r.ymin, r.xmax, r.ymax);

    double covered = 0;
    std::set<std::pair<double, double>> places;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        EXPECT_LT(difference_from_reference(builder, sites, r, i), 1e-9) << "cell " << i;
        // Sites at the same x and y share one cell, so its area is added only once, even if their
        // heights differ. Otherwise the sum would exceed the rectangle.
        if (places.insert({sites[i].x, sites[i].y}).second)
            covered += area_of(builder.build_cell(i));
    }
    EXPECT_NEAR(covered, (r.xmax - r.xmin) * (r.ymax - r.ymin), 1e-9);
}

// The layouts are degenerate on purpose. In CocircularGrid four sites are equally far from (0.5,
// 0.5), so several cells meet in one point. The sites of DiagonalLine form no triangle, and in
// Cross no site lies in a corner of the rectangle.
INSTANTIATE_TEST_SUITE_P(
    Builder, ThiessenCells,
    testing::Values(CellCase{"TwoSites", {{0, 0, 0}, {10, 4, 0}}},
                    CellCase{"SiteOnTheBorder", {{0, 0, 0}, {10, 10, 0}, {5, 0, 0}, {3, 7, 0}}},
                    CellCase{"Cross", {{0, 5, 0}, {5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {5, 5, 0}}},
                    CellCase{"CocircularGrid", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}}},
                    CellCase{"DiagonalLine", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {4, 4, 0}}},
                    CellCase{"Repeats", {{1, 1, 0}, {5, 5, 0}, {1, 1, 0}, {5, 1, 2}}},
                    CellCase{"SamePlaceOtherHeight", {{1, 1, 0}, {5, 5, 0}, {1, 1, 3}, {5, 1, 2}}}),
    [](const auto& info) { return info.param.name; });

TEST(ThiessenCellBuilder, RepeatsAreMarkedAndShareTheCell)
{
    ThiessenCellBuilder builder;
    builder.load_sites({{1, 1, 0}, {5, 5, 0}, {1, 1, 0}, {1, 1, nan_value}, {1, 1, nan_value}, {1, 1 + 1e-14, 0}}, 1, 1,
                       5, 5);
    std::vector<int> unique;
    for (const ThiessenSite& site : builder.sites())
        unique.push_back(site.unique);
    // NaN heights never compare equal; a difference below 1e-13 does.
    EXPECT_EQ(unique, (std::vector<int>{1, 1, 0, 1, 1, 0}));
    const IPolygonPtr first = builder.build_cell(0);
    // Whether marked as repeats or not, the sites at this place must get the same cell as the
    // first one.
    for (std::size_t i : {2u, 3u, 4u, 5u})
        EXPECT_NEAR(area_of(ITopologicalOperatorPtr(first)->SymmetricDifference(builder.build_cell(i))), 0, 1e-12)
            << "cell " << i;
    // The rectangle is 4 x 4, and the bisector between (1, 1) and (5, 5) is its other diagonal, so
    // half of 16 remains.
    EXPECT_NEAR(area_of(first), 8, 1e-12);
}

TEST(ThiessenCellBuilder, NoCellWithoutAnAreaOrSite)
{
    ThiessenCellBuilder single;
    single.load_sites({{3, 3, 0}}, 3, 3, 3, 3);
    // The rectangle has shrunk to a point here and to a horizontal line in the next case, so no
    // cell can have an area.
    EXPECT_FALSE(single.build_cell(0));

    ThiessenCellBuilder level;
    level.load_sites({{0, 2, 0}, {4, 2, 0}, {9, 2, 0}}, 0, 2, 9, 2);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(level.build_cell(i));

    ThiessenCellBuilder pair;
    pair.load_sites({{0, 0, 0}, {1, 1, 0}}, 0, 0, 1, 1);
    // Index 2 is one past the last site: the result is a null cell, not an exception. Index 1
    // shows that the same builder does give cells.
    EXPECT_FALSE(pair.build_cell(2));
    EXPECT_TRUE(pair.build_cell(1));
}

TEST(ThiessenCellBuilder, CellsAreClockwiseAndCarryTheSpatialReference)
{
    const IPointCollectionPtr points = create_geometry(esriGeometryMultipoint);
    const IPointPtr point = create_geometry(esriGeometryPoint);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {5.0, 8.0}}) {
        point->PutCoords(x, y);
        points->AddPoint(point);
    }
    ThiessenCellBuilder builder;
    // Loads from a point collection instead of a site list, so the builder can also take over the
    // collection's spatial reference.
    builder.load_sites(points, 0, 0, 10, 8);
    const std::vector<PlaneVertex> ring = builder.cell_ring(2);
    double twice_area = 0;
    for (std::size_t i = 1; i < ring.size(); ++i)
        twice_area += ring[i - 1].x * ring[i].y - ring[i].x * ring[i - 1].y;
    // The sum is negative for a clockwise ring; the loop needs no wrap-around because the ring
    // repeats its first vertex at the end.
    EXPECT_LT(twice_area, 0);
    EXPECT_EQ(ring.front(), ring.back());
    EXPECT_EQ(builder.build_cell(2)->SpatialReference(), IGeometryPtr(points)->SpatialReference());
}

TEST(ThiessenCellBuilder, HundredThousandPointsMatchTheReferenceOnASample)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    std::vector<ThiessenSite> sites(100000);
    // The last member is the unique flag. It is set here because the reference below is called
    // directly, without the marking step that difference_from_reference performs.
    for (ThiessenSite& site : sites)
        site = {coordinate(random), coordinate(random), 0.0, 1};
    const ReferenceRectangle r = bounds_of(sites);
    ThiessenCellBuilder builder;
    builder.load_sites(sites, r.xmin, r.ymin, r.xmax, r.ymax);

    // Every hundredth site makes 1000 comparisons, since the plain construction would be slow for
    // all of them.
    for (std::size_t i = 0; i < sites.size(); i += 100) {
        const std::vector<PlaneVertex> ring = velkor::test::reference_thiessen_ring(sites, r, i);
        const IPolygonPtr expected = polygon_of(ring);
        const IPolygonPtr actual = builder.build_cell(i);
        ASSERT_TRUE(actual) << "cell " << i;
        // The tolerance is relative to the cell. A million square units for 100000 sites give
        // cells of about 10 on average, so about 1e-8 is allowed.
        EXPECT_LT(area_of(ITopologicalOperatorPtr(actual)->SymmetricDifference(expected)), 1e-9 * area_of(expected))
            << "cell " << i;
    }
}

}  // namespace
