/*
 * Splits polygon boundaries where neighbours share them, in two ways. Both cutters start from the
 * whole boundary, take one neighbour per cut_by call and hand over their pieces in finish: shared
 * stretches first, in the order of the calls, then the rest if there is one.
 * LeftRightBoundaryCutter gives a shared stretch to one polygon only and records the ids on both
 * sides, while NeighbourBoundaryCutter leaves each polygon its own copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/shape/left_right_boundary_cutter.h"
#include "operations/shape/neighbour_boundary_cutter.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

IGeometryPtr boundary_of(const std::string& polygon)
{
    return ITopologicalOperatorPtr(from_wkt(polygon))->Boundary();
}

const std::string square1 = "POLYGON ((0 0,0 1,1 1,1 0,0 0))";
const std::string square2 = "POLYGON ((1 0,1 1,2 1,2 0,1 0))";
const std::string square3 = "POLYGON ((0 1,0 2,1 2,1 1,0 1))";  // above square 1
const std::string corner = "POLYGON ((2 1,2 2,3 2,3 1,2 1))";  // touches square 2 at a corner

struct Neighbour {
    std::int32_t id;
    std::string polygon;
};

// In these cases left is the id of the polygon being cut. Right is the neighbour across the
// stretch, or -1 along the rest, where no neighbour was found.
struct ExpectedPiece {
    std::string wkt;
    std::int32_t left;
    std::int32_t right;
};

TEST(LeftRightBoundaryCutter, SharedStretchesBelongToTheLowerId)
{
    struct Case {
        const char* name;
        std::int32_t id;
        std::string polygon;
        std::vector<Neighbour> neighbours;
        std::vector<ExpectedPiece> pieces;
    };
    // Squares 1 and 2 share the edge from 1 0 to 1 1. Cutting 1 by 2 yields that edge as (1, 2)
    // plus the rest; cutting 2 by 1 removes it and yields only the rest. Over both polygons the
    // edge is thus written exactly once.
    const Case cases[] = {
        {"lower id writes the shared edge",
         1,
         square1,
         {{2, square2}},
         {{"LINESTRING (1 0,1 1)", 1, 2}, {"LINESTRING (1 1,0 1,0 0,1 0)", 1, -1}}},
        {"higher id only gives it up", 2, square2, {{1, square1}}, {{"LINESTRING (1 1,2 1,2 0,1 0)", 2, -1}}},
        {"two neighbours",
         1,
         square1,
         {{3, square3}, {2, square2}},
         {{"LINESTRING (0 1,1 1)", 1, 3}, {"LINESTRING (1 0,1 1)", 1, 2}, {"LINESTRING (0 1,0 0,1 0)", 1, -1}}},
        {"isolated", 4, corner, {}, {{"LINESTRING (2 1,2 2,3 2,3 1,2 1)", 4, -1}}},
        {"corner contact changes nothing", 2, square2, {{4, corner}}, {{"LINESTRING (1 0,1 1,2 1,2 0,1 0)", 2, -1}}},
        {"fully shared ring leaves no rest",
         1,
         "POLYGON ((1 0,1 1,2 1,2 0,1 0))",
         {{2, square2}},
         {{"LINESTRING (1 0,1 1,2 1,2 0,1 0)", 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeftRightBoundaryCutter cutter(c.id, boundary_of(c.polygon));
        // The order of the calls shows in the result: with neighbour 3 given before 2, the (1, 3)
        // piece comes before the (1, 2) piece, whatever the ids.
        for (const Neighbour& n : c.neighbours)
            cutter.cut_by(n.id, boundary_of(n.polygon));
        const auto pieces = cutter.finish();
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_TRUE(same_shape(pieces[i].shape, c.pieces[i].wkt)) << to_wkt(pieces[i].shape);
            EXPECT_EQ(pieces[i].left_id, c.pieces[i].left);
            EXPECT_EQ(pieces[i].right_id, c.pieces[i].right);
        }
    }
}

TEST(NeighbourBoundaryCutter, EveryPolygonKeepsItsOwnCopyOfSharedStretches)
{
    struct Case {
        const char* name;
        std::string polygon;
        std::vector<std::string> neighbours;
        std::vector<std::string> pieces;  // in the order made: shared stretches first, rest last
    };
    // In the last case square 2 takes the whole ring as shared, so no rest remains. The corner
    // polygon then meets that ring only at the point 2 1, and it stays in one piece.
    const Case cases[] = {
        {"square 1", square1, {square2}, {"LINESTRING (1 0,1 1)", "LINESTRING (1 1,0 1,0 0,1 0)"}},
        {"square 2", square2, {square1}, {"LINESTRING (1 0,1 1)", "LINESTRING (1 1,2 1,2 0,1 0)"}},
        {"two neighbours",
         square1,
         {square2, square3},
         {"LINESTRING (1 0,1 1)", "LINESTRING (0 1,1 1)", "LINESTRING (0 1,0 0,1 0)"}},
        {"a neighbour after the rest is gone cuts the last shared stretch",
         "POLYGON ((1 0,1 1,2 1,2 0,1 0))",
         {square2, corner},
         {"LINESTRING (1 0,1 1,2 1,2 0,1 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NeighbourBoundaryCutter cutter(boundary_of(c.polygon));
        for (const std::string& n : c.neighbours)
            cutter.cut_by(boundary_of(n));
        const auto pieces = cutter.finish();
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
            EXPECT_TRUE(same_shape(pieces[i], c.pieces[i])) << to_wkt(pieces[i]);
    }
}

TEST(NeighbourBoundaryCutter, WithoutPiecesNeighboursChangeNothing)
{
    // An empty line does not count as a piece, so there is nothing to cut and finish returns an
    // empty list instead of one empty shape.
    NeighbourBoundaryCutter cutter(from_wkt("LINESTRING EMPTY"));
    cutter.cut_by(boundary_of(square1));
    EXPECT_TRUE(cutter.finish().empty());
}

}  // namespace
}  // namespace velkor::test
