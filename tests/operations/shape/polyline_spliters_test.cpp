/*
 * Tests the cutting of single geometries without any tables. Three processors return the pieces of
 * a line in the order they follow along it, cut_pieces() divides lines by other geometries, and
 * single_parts() takes a multipart line apart. Results are compared as text where order matters
 * and by shape where it does not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "operations/shape/all_vertices_spliter.h"
#include "operations/shape/eq_segments_spliter.h"
#include "operations/shape/polyline_cutting.h"
#include "operations/shape/sp_segments_spliter.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

// The list keeps the order of the pieces and the text shows direction and Z, so this comparison is
// stricter than one by shape.
std::vector<std::string> texts(const std::deque<IGeometryPtr>& pieces)
{
    std::vector<std::string> result;
    for (const IGeometryPtr& piece : pieces)
        result.push_back(to_wkt(piece));
    return result;
}

TEST(PolylineSpliters, CutLinesInTheOrderTheyAreMade)
{
    struct Case {
        const char* name;
        std::shared_ptr<GeometryProcessor> processor;
        std::string wkt;
        std::vector<std::string> pieces;
    };
    // Length 4 on the bent line uses 3 units up to the corner and 1 beyond it, so the first piece
    // keeps the corner and ends at (3 1), leaving 2 for the second. A line of 20 cut at 10 gives
    // no empty third piece. Parts are not joined: after (1 0) the next piece starts at (5 5).
    const Case cases[] = {
        {"all vertices, three segments",
         std::make_shared<AllVerticesSpliter>(),
         "LINESTRING (0 0,1 0,1 1,2 1)",
         {"LINESTRING (0 0,1 0)", "LINESTRING (1 0,1 1)", "LINESTRING (1 1,2 1)"}},
        {"all vertices, two parts",
         std::make_shared<AllVerticesSpliter>(),
         "MULTILINESTRING ((0 0,1 0),(5 5,6 5,6 6))",
         {"LINESTRING (0 0,1 0)", "LINESTRING (5 5,6 5)", "LINESTRING (6 5,6 6)"}},
        {"all vertices keep Z",
         std::make_shared<AllVerticesSpliter>(),
         "LINESTRING Z (0 0 1,1 0 2)",
         {"LINESTRING Z (0 0 1,1 0 2)"}},
        {"length 10 of 25",
         std::make_shared<SpSegmentsSpliter>(10.0),
         "LINESTRING (0 0,25 0)",
         {"LINESTRING (0 0,10 0)", "LINESTRING (10 0,20 0)", "LINESTRING (20 0,25 0)"}},
        {"length 10 of 20",
         std::make_shared<SpSegmentsSpliter>(10.0),
         "LINESTRING (0 0,20 0)",
         {"LINESTRING (0 0,10 0)", "LINESTRING (10 0,20 0)"}},
        {"length 10 of 5", std::make_shared<SpSegmentsSpliter>(10.0), "LINESTRING (0 0,5 0)", {"LINESTRING (0 0,5 0)"}},
        {"length across a bend",
         std::make_shared<SpSegmentsSpliter>(4.0),
         "LINESTRING (0 0,3 0,3 3)",
         {"LINESTRING (0 0,3 0,3 1)", "LINESTRING (3 1,3 3)"}},
        {"three equal of 9",
         std::make_shared<EqSegmentsSpliter>(3),
         "LINESTRING (0 0,9 0)",
         {"LINESTRING (0 0,3 0)", "LINESTRING (3 0,6 0)", "LINESTRING (6 0,9 0)"}},
        {"count 0", std::make_shared<EqSegmentsSpliter>(0), "LINESTRING (0 0,9 0)", {}},
        {"empty line", std::make_shared<SpSegmentsSpliter>(1.0), "LINESTRING EMPTY", {}},
    };
    // A count of 0 and an empty line both give an empty list and not an error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(c.processor->process(from_wkt(c.wkt))), c.pieces);
    }
}

TEST(PolylineSpliters, RefuseALengthThatIsNotAboveZero)
{
    // NaN compares false with every number, so a check for a length at or below zero would let it
    // through; the constructor needs one that fails for NaN too.
    for (double length : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(length);
        // The braces matter: with round brackets this statement would declare a variable named
        // length instead of building a splitter from the value.
        EXPECT_THROW(SpSegmentsSpliter{length}, velkor::exception);
    }
}

TEST(PolylineCutting, PiecesAreCutByEveryCutterLastCutterFirst)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> cutters;
        std::vector<std::string> expected;  // compared as a set of shapes
    };
    // Cuts build on one another: once the cutter at x = 7 has left 0 to 7 and 7 to 10, the one at
    // x = 3 still has to divide the first of these. A line that is not crossed stays whole, and so
    // does one with a point lying on it.
    const Case cases[] = {
        {"two crossing lines",
         {"LINESTRING (0 0,10 0)"},
         {"LINESTRING (3 -1,3 1)", "LINESTRING (7 -1,7 1)"},
         {"LINESTRING (0 0,3 0)", "LINESTRING (3 0,7 0)", "LINESTRING (7 0,10 0)"}},
        {"no crossing keeps the piece",
         {"LINESTRING (0 0,10 0)"},
         {"LINESTRING (0 5,10 5)"},
         {"LINESTRING (0 0,10 0)"}},
        {"polygon cuts at its boundary",
         {"LINESTRING (0 0,10 0)"},
         {"POLYGON ((2 -1,2 1,5 1,5 -1,2 -1))"},
         {"LINESTRING (0 0,2 0)", "LINESTRING (2 0,5 0)", "LINESTRING (5 0,10 0)"}},
        {"a point is no cutter", {"LINESTRING (0 0,10 0)"}, {"POINT (5 0)"}, {"LINESTRING (0 0,10 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<IGeometryPtr> pieces;
        for (const std::string& wkt : c.pieces)
            pieces.push_back(from_wkt(wkt));
        std::deque<IGeometryPtr> cutters;
        for (const std::string& wkt : c.cutters)
            cutters.push_back(from_wkt(wkt));
        const std::deque<IGeometryPtr> result = utils::cut_pieces(pieces, cutters);
        // With equal counts and expected shapes that all differ, finding each of them shows that
        // the result holds nothing else.
        ASSERT_EQ(result.size(), c.expected.size());
        for (const std::string& wkt : c.expected) {
            bool found = false;
            for (const IGeometryPtr& piece : result)
                found = found || same_shape(piece, wkt);
            EXPECT_TRUE(found) << wkt;
        }
    }
}

TEST(PolylineCutting, SinglePartsOfAMultipartLine)
{
    const std::deque<IGeometryPtr> parts =
        utils::single_parts(from_wkt("MULTILINESTRING ((0 0,1 0),(5 5,6 6),(9 9,9 8))"));
    EXPECT_EQ(texts(parts),
              (std::vector<std::string>{"LINESTRING (0 0,1 0)", "LINESTRING (5 5,6 6)", "LINESTRING (9 9,9 8)"}));
    // A null geometry gives an empty list, the same as a line without parts would.
    EXPECT_TRUE(utils::single_parts(nullptr).empty());
}

}  // namespace
}  // namespace velkor::test
