/*
 * Checks the matching of segments that two boundaries share, and the box trees that look up boxes
 * meeting a query. A match is regular when the lines meet only in whole segments or common
 * vertices; otherwise the functions return false. SharedSegmentMatcher is given one boundary by
 * reset and then compares others with it through match. The trees are held against a plain scan
 * over the same random boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "operations/shape/boundary_lines.h"
#include "operations/shape/box_tree.h"

namespace velkor::test {
namespace {

// The ends are counted over all points, each one past its path's last point: {5, 10} means points
// 0 to 4 and points 5 to 9.
BoundaryLines lines_of(const std::vector<XY>& points, const std::vector<std::uint32_t>& ends)
{
    return {points, ends, box_of(points)};
}

TEST(MatchSharedSegments, OnlyWholeSegmentsAndCommonVerticesAreRegularContacts)
{
    struct Case {
        const char* name;
        std::vector<XY> own;
        std::vector<XY> other;
        bool regular;
        std::vector<std::uint32_t> shared;
    };
    // What decides is whether a vertex falls inside a segment. From 0 0 to 1 0 and on from 1 0 to
    // 2 0 only the end is common, which is regular. From 0 0 to 2 0 against 0 0 to 1 0 the vertex
    // 1 0 lies inside the longer segment, which is not. A repeated point makes a pair irregular
    // even where the lines otherwise only touch at a corner.
    const Case cases[] = {
        {"same segment, either direction", {{0, 0}, {1, 0}, {1, 1}}, {{1, 1}, {1, 0}, {0, 0}}, true, {0, 1}},
        {"on one line, going apart from a common vertex", {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, true, {}},
        {"corner", {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, true, {}},
        {"apart", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, true, {}},
        {"a vertex inside a segment", {{0, 0}, {2, 0}}, {{1, 0}, {1, 1}}, false, {}},
        {"overlapping in part", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, false, {}},
        {"one inside the other", {{0, 0}, {3, 0}}, {{1, 0}, {2, 0}}, false, {}},
        {"on one line the same way from a common vertex", {{0, 0}, {2, 0}}, {{0, 0}, {1, 0}}, false, {}},
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, false, {}},
        {"a point of no length", {{0, 0}, {1, 0}}, {{1, 0}, {1, 0}, {1, 1}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> own_end{static_cast<std::uint32_t>(c.own.size())};
        const std::vector<std::uint32_t> other_end{static_cast<std::uint32_t>(c.other.size())};
        std::vector<std::uint32_t> shared;
        EXPECT_EQ(match_shared_segments(lines_of(c.own, own_end), lines_of(c.other, other_end), shared), c.regular);
        // After an irregular comparison the list has no agreed content, so it is compared only for
        // regular ones.
        if (c.regular) {
            EXPECT_EQ(shared, c.shared);
        }
    }
}

TEST(MatchSharedSegments, SegmentsAreNumberedByTheirFirstPointAcrossPaths)
{
    // Two closed paths: the second ring's edge (2 0,2 1) is point 5's segment.
    const std::vector<XY> own{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 0}, {2, 0}};
    // Point 4 closes the first ring and starts no segment, but its number is still used up. The
    // second ring's first segment is therefore 5 and not 4.
    const std::vector<std::uint32_t> own_ends{5, 10};
    const std::vector<XY> other{{2, 1}, {2, 0}, {1.5, 0}, {1.5, 1}, {2, 1}};
    const std::vector<std::uint32_t> other_end{5};
    std::vector<std::uint32_t> shared;
    EXPECT_TRUE(match_shared_segments(lines_of(own, own_ends), lines_of(other, other_end), shared));
    EXPECT_EQ(shared, std::vector<std::uint32_t>{5});
}

TEST(SharedSegmentMatcher, KeepsNothingFromOneComparisonToTheNext)
{
    const std::vector<std::uint32_t> ring_end{5};
    const std::vector<XY> a{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
    const std::vector<XY> right{{2, 0}, {2, 2}, {4, 2}, {4, 0}, {2, 0}};
    const std::vector<XY> top{{0, 2}, {0, 4}, {2, 4}, {2, 2}, {0, 2}};
    const std::vector<XY> overlapping_below{{1, 0}, {1, -1}, {3, -1}, {3, 0}, {1, 0}};
    const std::vector<XY> far{{10, 10}, {10, 11}, {11, 11}, {11, 10}, {10, 10}};
    SharedSegmentMatcher matcher;
    matcher.reset(lines_of(a, ring_end));
    struct Step {
        const std::vector<XY>* other;
        bool regular;
        std::vector<std::uint32_t> shared;
    };
    // Segment 1 of a is its top edge, 0 2 to 2 2, and segment 2 its right edge, 2 2 to 2 0. The
    // ring below covers only half of a's bottom edge, from 1 0 to 2 0, so it is irregular. The
    // right-hand ring comes again at the end and must give the same answer after an irregular and
    // an empty comparison.
    const Step steps[] = {
        {&right, true, {2}}, {&overlapping_below, false, {}}, {&top, true, {1}}, {&far, true, {}}, {&right, true, {2}}};
    for (const Step& step : steps) {
        std::vector<std::uint32_t> shared;
        ASSERT_EQ(matcher.match(lines_of(*step.other, ring_end), shared), step.regular);
        if (step.regular) {
            EXPECT_EQ(shared, step.shared);
        }
    }
    // The numbers belong to the boundary given to reset. The edge that was segment 2 of a is
    // segment 0 of the right-hand ring.
    matcher.reset(lines_of(right, ring_end));
    std::vector<std::uint32_t> shared;
    ASSERT_TRUE(matcher.match(lines_of(a, ring_end), shared));
    EXPECT_EQ(shared, std::vector<std::uint32_t>{0});
}

// Boxes placed at random between `low` and `high`, up to `largest` wide.
class RandomBoxes {
public:
    RandomBoxes(unsigned seed, double low, double high, double largest)
        : random_(seed), place_(low, high), size_(0.0, largest)
    {
    }
    Box operator()()
    {
        const double x = place_(random_);
        const double y = place_(random_);
        return Box{x, y, x + size_(random_), y + size_(random_)};
    }

private:
    // The seed fixes the engine's numbers, but the distributions may turn them into other boxes
    // under another standard library. Expected values must therefore be worked out from the boxes
    // and not written down.
    std::mt19937 random_;
    std::uniform_real_distribution<double> place_;
    std::uniform_real_distribution<double> size_;
};

TEST(BoxTree, FindsWhatAFullScanFinds)
{
    RandomBoxes some_box(7, 0.0, 1000.0, 30.0);
    std::vector<Box> boxes;
    for (int i = 0; i < 5000; ++i)
        boxes.push_back(some_box());
    const BoxTree tree(boxes);
    for (int q = 0; q < 200; ++q) {
        const Box query = some_box();
        std::vector<std::uint32_t> found;
        tree.query(query, found);
        // The tree may report its hits in any order, while the scan lists them ascending. A box
        // reported twice would still fail the comparison.
        std::sort(found.begin(), found.end());
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].intersects(query))
                expected.push_back(i);
        ASSERT_EQ(found, expected);
    }
    std::vector<std::uint32_t> none;
    BoxTree({}).query({0, 0, 1, 1}, none);
    EXPECT_TRUE(none.empty());
}

TEST(CompactBox, HoldsTheBoxItWasMadeFrom)
{
    // Values such as 5000000.3 have no exact float: the nearest ones are 5000000 and 5000000.5.
    // The low side has to go down and the high side up, since rounding to the nearest could shrink
    // the box. 1e300 is beyond the range of float, and the same rule has to hold there.
    const double values[] = {0.1, -0.1, 5000000.3, -5000000.3, 123456.789, 1e-30, 1e300, -1e300};
    for (double low : values) {
        for (double high : values) {
            if (high < low)
                continue;
            const CompactBox compact = CompactBox::around({low, low, high, high});
            EXPECT_LE(compact.min_x, low) << low;
            EXPECT_LE(compact.min_y, low) << low;
            EXPECT_GE(compact.max_x, high) << high;
            EXPECT_GE(compact.max_y, high) << high;
        }
    }
}

TEST(CompactBoxTree, FindsAllAFullScanFindsAndOnlyBoxesWithinRounding)
{
    // Far from the origin floats are half a metre apart: boxes that miss
    // the query by less than that are rounded into it.
    RandomBoxes some_box(11, 5000000.0, 5000300.0, 3.0);
    std::vector<Box> boxes;
    std::vector<CompactBox> compact;
    for (int i = 0; i < 5000; ++i) {
        boxes.push_back(some_box());
        compact.push_back(CompactBox::around(boxes.back()));
    }
    const CompactBoxTree tree(compact);
    for (int q = 0; q < 200; ++q) {
        const Box query = some_box();
        std::vector<std::uint32_t> found;
        tree.query(query, found);
        // Sorted for the binary search below as well as for the comparison.
        std::sort(found.begin(), found.end());
        std::vector<std::uint32_t> within_rounding;
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].intersects(query)) {
                ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i)) << i;
            }
            // The query is rounded outwards like the stored boxes, so the tree must return exactly
            // the hits among rounded boxes: every true hit, plus those that only rounding brings
            // together.
            if (compact[i].intersects(CompactBox::around(query)))
                within_rounding.push_back(i);
        }
        ASSERT_EQ(found, within_rounding);
    }
}

}  // namespace
}  // namespace velkor::test
