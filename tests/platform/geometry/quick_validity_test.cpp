/*
 * Holds the quick proofs of polygon validity and line simplicity against the answers of GEOS. The
 * proofs are one-sided: true must mean that GEOS agrees, while false says just that nothing was
 * proven, so some shapes expected to give false are valid. Vertex lists become PathData, then a
 * list of pointers for the quick check and a GEOS geometry for the reference answer. Hand-made
 * cases pin single answers down, and seeded random shapes look for disagreements in bulk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/geometry/geos_context.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/quick_validity.h"
#include "platform/geometry/ring_grouping.h"

using geometry::PathData;
using geometry::Vertex;

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Adds no closing vertex: a ring has to repeat its first point itself, which is how the open_ring
// case stays open and how lines can share this helper.
PathData path_of(const Ring& ring)
{
    PathData path;
    for (const auto& [x, y] : ring)
        path.append_vertex(Vertex{x, y});
    return path;
}

// The list holds pointers into `paths`, so that vector must outlive it and must not reallocate
// meanwhile.
geometry::RingList ring_list(const std::vector<PathData>& paths)
{
    geometry::RingList rings;
    for (const PathData& path : paths)
        rings.push_back(&path);
    return rings;
}

// The GEOS geometry a polygon of these straight parts becomes.
geometry::GeosGeometryPtr geos_of(const std::vector<PathData>& paths)
{
    // A lone part needs no grouping; with several, group_rings first works out which rings belong
    // together, so a hole in a shell is not taken for an overlapping polygon.
    if (paths.size() == 1)
        return geometry::geos_polygon(paths.front());
    const geometry::RingList rings = ring_list(paths);
    return geometry::geos_polygons(rings, geometry::group_rings(rings));
}

// GEOSisValid_r returns 2 when it hits an exception; comparing with 1 counts that as not valid.
bool geos_valid(const std::vector<PathData>& paths)
{
    return GEOSisValid_r(geometry::geos_context(), geos_of(paths).get()) == 1;
}

bool quick_valid(const std::vector<PathData>& paths)
{
    return geometry::provably_valid_shells(ring_list(paths));
}

// Closed and clockwise, the direction whose signed area is negative here.
Ring square(double x, double y, double size)
{
    return {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}, {x, y}};
}

// A star of `points` tips: simple, with segments beside each other in X.
Ring star(int points)
{
    Ring ring;
    for (int i = 0; i < 2 * points; ++i) {
        // Tips at radius 10 and notches at 5 alternate: star(50) has 100 distinct vertices, 3.6
        // degrees apart.
        const double angle = std::numbers::pi * i / points, radius = i % 2 == 0 ? 10.0 : 5.0;
        ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    // Copies the first vertex instead of computing it for a full turn, where rounding could leave
    // the ring slightly open.
    ring.push_back(ring.front());
    return ring;
}

// A comb of long teeth: simple, but every tooth's edges overlap every
// other's in X.
Ring comb(int teeth)
{
    Ring ring{{0, 0}};
    for (int k = 0; k < teeth; ++k) {
        ring.emplace_back(100, 2 * k);
        ring.emplace_back(100, 2 * k + 1);
        // Between two teeth the outline goes back to x = 1; after the last tooth it runs on to x =
        // 0. comb(2) visits (0,0) (100,0) (100,1) (1,1) (1,2) (100,2) (100,3) (0,3) (0,0).
        if (k + 1 < teeth) {
            ring.emplace_back(1, 2 * k + 1);
            ring.emplace_back(1, 2 * k + 2);
        }
    }
    ring.emplace_back(0, 2 * teeth - 1);
    ring.emplace_back(0, 0);
    return ring;
}

// A row of `count` squares of 30, `gap` apart; the last one `last_gap` after
// the one before it.
std::vector<Ring> row_of_squares(int count, double gap, double last_gap)
{
    std::vector<Ring> rings;
    double x = 0;
    for (int k = 0; k < count; ++k) {
        rings.push_back(square(x, 0, 30));
        // The step after the last square but one places the last: with count 5, gap 10 and
        // last_gap 0 the squares start at 0, 40, 80, 120 and 150, so the final two share the edge
        // x = 150.
        x += 30 + (k + 2 == count ? last_gap : gap);
    }
    return rings;
}

Ring with_swapped_vertices(Ring ring, std::size_t i, std::size_t j)
{
    std::swap(ring[i], ring[j]);
    return ring;
}

struct QuickCase {
    const char* name;
    std::vector<Ring> rings;
    // The answer expected of the quick check, not a verdict on the shape; in the line cases it
    // stands for simplicity.
    bool provably_valid;
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// d lies right of a->b by exact arithmetic, left by the rounded determinant.
constexpr std::pair<double, double> a{0.7, 0.9}, b{12.6, 6.0}, d{6.90925349079571, 3.5611086389124473};

TEST(QuickValidity, ProvesOnlySeparateSimpleRings)
{
    // Several shapes marked false are valid: squares meeting at a corner, a hole in its shell,
    // triangles that stay apart while their boxes overlap or share x = 10. Shells are proven
    // separate by their boxes, which may not even touch. The comb is simple as well, but its 100
    // teeth overlapping in X are more than the check will work through.
    const QuickCase cases[] = {
        {"square", {square(0, 0, 30)}, true},
        {"counter_clockwise_square", {{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}}}, true},
        {"separate_squares", {square(0, 0, 30), square(40, 0, 30), square(0, 40, 30), square(40, 40, 30)}, true},
        {"triangle", {{{0, 0}, {5, 10}, {10, 0}, {0, 0}}}, true},
        {"vertex_inside_an_edge", {{{0, 0}, {0, 30}, {30, 30}, {30, 0}, {15, 0}, {0, 0}}}, true},
        {"concave_ring", {{{0, 0}, {0, 10}, {5, 2}, {10, 10}, {10, 0}, {0, 0}}}, true},
        {"touching_corners", {square(0, 0, 30), square(30, 30, 30)}, false},
        {"many_separate_squares", row_of_squares(12, 10, 10), true},
        {"many_squares_two_sharing_an_edge", row_of_squares(12, 10, 0), false},
        {"few_squares_two_sharing_an_edge", row_of_squares(5, 10, 0), false},
        {"shared_edge", {square(0, 0, 30), square(30, 0, 30)}, false},
        {"boxes_touching_at_an_edge_only",
         {{{0, 0}, {0, 10}, {10, 0}, {0, 0}}, {{10, 5}, {10, 10}, {20, 5}, {10, 5}}},
         false},
        {"boxes_overlapping_rings_apart",
         {{{0, 0}, {0, 10}, {10, 0}, {0, 0}}, {{9, 9}, {9, 20}, {20, 9}, {9, 9}}},
         false},
        {"hole_inside_shell", {square(0, 0, 30), square(10, 10, 5)}, false},
        {"ring_crossing_another", {square(0, 0, 30), square(20, 20, 30)}, false},
        {"bow_tie", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}}, false},
        {"spike_folding_back", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {5, 0}, {0, 0}}}, false},
        {"spike_back_to_its_start", {{{0, 0}, {0, 10}, {5, 10}, {5, 20}, {5, 10}, {10, 10}, {10, 0}, {0, 0}}}, false},
        {"collinear_ring", {{{0, 0}, {1, 1}, {2, 2}, {0, 0}}}, false},
        {"ring_touching_itself", {{{0, 0}, {0, 10}, {5, 0}, {10, 10}, {10, 0}, {0, 0}}}, false},
        {"repeated_vertex", {{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, false},
        {"open_ring", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, false},
        {"too_few_vertices", {{{0, 0}, {0, 10}, {0, 0}}}, false},
        {"nan_coordinate", {{{0, 0}, {0, 10}, {nan, 10}, {10, 0}, {0, 0}}}, false},
        {"infinite_coordinate", {{{0, 0}, {0, inf}, {10, 10}, {10, 0}, {0, 0}}}, false},
        {"nearly_collinear_triangle", {{{0.5, 0.5}, {12, 12}, {24.00000000000001, 24}, {0.5, 0.5}}}, false},
        // Rounded orientations would see c and d on one side of a->b; d is
        // just across, so c->d crosses it.
        {"rounding_hides_a_crossing", {{a, b, {6.9, 8.0}, d, a}}, false},
        {"large_star", {star(50)}, true},
        {"large_star_crossing_itself", {with_swapped_vertices(star(50), 10, 13)}, false},
        {"comb_beyond_the_sweep_budget", {comb(100)}, false},
    };
    for (const QuickCase& c : cases) {
        std::vector<PathData> paths;
        for (const Ring& ring : c.rings)
            paths.push_back(path_of(ring));
        EXPECT_EQ(quick_valid(paths), c.provably_valid) << c.name;
        if (c.provably_valid) {
            EXPECT_TRUE(geos_valid(paths)) << c.name;
        }
    }
}

TEST(QuickValidity, OrientingTurnsCounterClockwiseShellsOnly)
{
    // A few rings and more than a few, every other one counter-clockwise.
    for (const int count : {3, 12}) {
        SCOPED_TRACE(count);
        std::vector<PathData> rings, expected;
        for (const Ring& ring : row_of_squares(count, 10, 10)) {
            PathData path = path_of(ring);
            expected.push_back(path);
            // rings.size() is the index this ring is about to get, so the odd ones are reversed: 1
            // of 3, 6 of 12.
            if (rings.size() % 2 == 1)
                path.reverse();
            rings.push_back(std::move(path));
        }
        ASSERT_TRUE(geometry::orient_provably_valid_shells(rings));
        ASSERT_EQ(rings.size(), expected.size());
        for (std::size_t i = 0; i < rings.size(); ++i) {
            EXPECT_LT(rings[i].signed_area(), 0.0) << i;
            ASSERT_EQ(rings[i].vertices.size(), expected[i].vertices.size()) << i;
            // Compared index by index, so a turned ring must also start at its old vertex, not
            // just trace the same outline.
            for (std::size_t k = 0; k < rings[i].vertices.size(); ++k)
                EXPECT_TRUE(rings[i].vertices[k].same_xy(expected[i].vertices[k])) << i << ", " << k;
        }
    }
    // What cannot be proven stays as it was.
    std::vector<PathData> touching{path_of(square(0, 0, 30)), path_of(square(30, 30, 30))};
    touching[1].reverse();
    const std::vector<PathData> before = touching;
    EXPECT_FALSE(geometry::orient_provably_valid_shells(touching));
    // Vertex 1 gives the direction away: the reversed square has (60, 30) there and a clockwise
    // one (30, 60), while vertex 0 is (30, 30) either way.
    EXPECT_TRUE(touching[1].vertices[1].same_xy(before[1].vertices[1]));
}

TEST(QuickValidity, RoundingHidesACrossingThatGeosFinds)
{
    // The case above would pass a test trusting rounded signs: the plain
    // determinant puts d on the same side of a->b as the far corner.
    const double rounded = (a.first - d.first) * (b.second - d.second) - (a.second - d.second) * (b.first - d.first);
    // By exact arithmetic the value is negative. If rounding on some platform got the sign right,
    // this would fail, because the case would no longer test what rounding hides.
    EXPECT_GT(rounded, 0.0);
    EXPECT_FALSE(geos_valid({path_of({a, b, {6.9, 8.0}, d, a})}));
}

TEST(QuickValidity, CurvedRingsAreLeftToGeos)
{
    PathData ring = path_of(square(0, 0, 30));
    geometry::SegmentShape arc;
    // A half circle of radius 15 about (0, 15) replaces the straight edge from (0, 0) to (0, 30).
    // The same square with straight edges is proven, so the arc alone decides the answer.
    arc.kind = geometry::SegmentKind::circular_arc;
    arc.cx = 0;
    arc.cy = 15;
    arc.semi_major = 15;
    arc.sweep = -std::numbers::pi;
    ring.set_shape(0, arc);
    EXPECT_FALSE(geometry::provably_valid_shells(geometry::RingList{&ring}));
}

// Random small polygons: star-shaped rings (mostly simple) and rings of
// random grid points (often crossing, touching or folding back), one to
// three of them, near each other so boxes overlap or touch now and then;
// some vertices nudged by a unit in the last place.
std::vector<PathData> random_polygon(std::mt19937& random)
{
    std::uniform_int_distribution<int> ring_count(1, 3), vertex_count(3, 40), kind(0, 3), grid(0, 6), nudge(-2, 2);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<PathData> paths(ring_count(random));
    for (PathData& path : paths) {
        // About one ring in four is kept small, with 3 to 9 points; the others draw from 3 to 40.
        const int n = kind(random) == 0 ? 3 + grid(random) : vertex_count(random);
        const bool on_grid = kind(random) == 0;
        const double cx = grid(random) * 4.0, cy = grid(random) * 4.0;
        std::vector<Vertex> points;
        for (int i = 0; i < n; ++i) {
            Vertex v;
            if (on_grid) {
                v.x = cx + grid(random);
                v.y = cy + grid(random);
            } else {
                // The random part stays below 0.9 of a step, so the angles rise strictly and the
                // points go round the centre in order: with n = 4, point 1 falls between 90 and
                // 171 degrees.
                const double angle = 2 * std::numbers::pi * (i + 0.9 * unit(random)) / n;
                const double radius = 0.2 + 3 * unit(random);
                v.x = cx + radius * std::cos(angle);
                v.y = cy + radius * std::sin(angle);
            }
            if (kind(random) == 0) {
                // nextafter moves one representable step towards its second argument, so the nudge
                // sets a direction and not a distance: negative is down, positive up, 0 no change.
                v.x = std::nextafter(v.x, v.x + nudge(random));
                v.y = std::nextafter(v.y, v.y + nudge(random));
            }
            points.push_back(v);
        }
        // Closed after the nudging, so that the first and last vertices stay exactly equal.
        points.push_back(points.front());
        path.vertices = std::move(points);
    }
    return paths;
}

TEST(QuickValidity, AgreesWithGeosOnRandomPolygons)
{
    // The fixed seed repeats the same shapes from run to run with a given standard library, so a
    // reported polygon number can be found again.
    std::mt19937 random(20261212);
    int proven = 0, geos_only = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::vector<PathData> paths = random_polygon(random);
        const bool valid = geos_valid(paths);
        if (quick_valid(paths)) {
            ++proven;
            // The direction that must hold without exception: a proof that GEOS disputes ends the
            // test at once.
            ASSERT_TRUE(valid) << "polygon " << i;
            // Every ring is an exterior ring of its own.
            if (paths.size() > 1) {
                EXPECT_EQ(geometry::group_rings(ring_list(paths)).size(), paths.size()) << "polygon " << i;
            }
        } else if (valid) {
            ++geos_only;
        }
    }
    // Both answers must come up often enough for the check to mean something.
    EXPECT_GT(proven, 400);
    EXPECT_GT(geos_only, 100);
}

using Line = Ring;

geometry::GeosGeometryPtr geos_lines(const std::vector<PathData>& paths)
{
    std::vector<geometry::GeosGeometryPtr> lines;
    for (const PathData& path : paths)
        lines.push_back(geometry::geos_line(path));
    if (lines.size() == 1)
        return std::move(lines.front());
    return geometry::geos_collection(GEOS_MULTILINESTRING, std::move(lines));
}

bool geos_simple(const std::vector<PathData>& paths)
{
    return GEOSisSimple_r(geometry::geos_context(), geos_lines(paths).get()) == 1;
}

bool quick_simple(const std::vector<PathData>& paths)
{
    return geometry::provably_simple_lines(ring_list(paths));
}

// A zigzag of `teeth` teeth: simple, every segment beside its neighbours in X.
Line zigzag(int teeth)
{
    // x grows by 1 from vertex to vertex, so segments meet at shared ends and nowhere else;
    // zigzag(40) has 81 vertices.
    Line line;
    for (int k = 0; k <= 2 * teeth; ++k)
        line.emplace_back(k, k % 2 == 0 ? 0.0 : 10.0);
    return line;
}

TEST(QuickValidity, ProvesOnlySeparateSimpleLines)
{
    // Here `rings` holds lines. False again covers some simple shapes: the closed square, two
    // lines meeting end to end, two parallel lines with overlapping boxes. In the rounding case
    // the line goes on to (6.9, -8) instead of returning to a, which would close it.
    const QuickCase cases[] = {
        {"segment", {{{0, 0}, {10, 5}}}, true},
        {"bent_line", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, true},
        {"separate_lines", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 6}}}, true},
        {"large_zigzag", {zigzag(40)}, true},
        {"crossing_itself", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, false},
        {"touching_itself", {{{0, 0}, {10, 0}, {10, 10}, {5, 0}}}, false},
        {"closed_line", {square(0, 0, 10)}, false},
        {"folding_back", {{{0, 0}, {10, 0}, {5, 0}}}, false},
        {"back_to_its_start_vertex", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}, {-5, -5}}}, false},
        {"lines_meeting_at_ends", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, false},
        {"lines_crossing", {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}, false},
        {"boxes_overlapping_lines_apart", {{{0, 0}, {10, 10}}, {{1, 0}, {10, 9}}}, false},
        {"repeated_vertex", {{{0, 0}, {5, 0}, {5, 0}, {10, 0}}}, false},
        {"one_vertex", {{{0, 0}}}, false},
        {"nan_coordinate", {{{0, 0}, {nan, 5}, {10, 0}}}, false},
        {"rounding_hides_a_crossing", {{a, b, {6.9, 8.0}, d, {6.9, -8.0}}}, false},
        {"large_zigzag_crossing_itself", {with_swapped_vertices(zigzag(40), 10, 13)}, false},
    };
    for (const QuickCase& c : cases) {
        std::vector<PathData> paths;
        for (const Line& line : c.rings)
            paths.push_back(path_of(line));
        EXPECT_EQ(quick_simple(paths), c.provably_valid) << c.name;
        if (c.provably_valid) {
            EXPECT_TRUE(geos_simple(paths)) << c.name;
        }
    }
}

// Random walks on a small grid (often crossing, touching or folding back)
// and smooth random curves, one or two of them, some vertices nudged by a
// unit in the last place.
std::vector<PathData> random_lines(std::mt19937& random)
{
    std::uniform_int_distribution<int> line_count(1, 2), vertex_count(2, 60), kind(0, 3), step(-2, 2), nudge(-2, 2);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<PathData> paths(line_count(random));
    for (PathData& path : paths) {
        const int n = vertex_count(random);
        const bool on_grid = kind(random) == 0;
        // Lines start on multiples of 5 between -10 and 10, near enough for two of them to meet;
        // 6.3 covers a full turn.
        double x = step(random) * 5.0, y = step(random) * 5.0, heading = 6.3 * unit(random);
        for (int i = 0; i < n; ++i) {
            if (on_grid) {
                x += step(random);
                y += step(random);
            } else {
                // Turns by at most 0.3 radians per unit step, so the curve is smooth, yet some 21
                // steps can bring it round to cross itself.
                heading += 0.6 * (unit(random) - 0.5);
                x += std::cos(heading);
                y += std::sin(heading);
            }
            Vertex v{x, y};
            // Nudges the stored copy alone; x and y walk on from the position before the nudge.
            if (kind(random) == 0) {
                v.x = std::nextafter(v.x, v.x + nudge(random));
                v.y = std::nextafter(v.y, v.y + nudge(random));
            }
            path.vertices.push_back(v);
        }
    }
    return paths;
}

TEST(QuickValidity, AgreesWithGeosOnRandomLines)
{
    std::mt19937 random(20261213);
    int proven = 0, geos_only = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::vector<PathData> paths = random_lines(random);
        const bool simple = geos_simple(paths);
        if (quick_simple(paths)) {
            ++proven;
            ASSERT_TRUE(simple) << "lines " << i;
        } else if (simple) {
            // Simple but unproven is allowed; the count shows that the run included such lines.
            ++geos_only;
        }
    }
    EXPECT_GT(proven, 400);
    EXPECT_GT(geos_only, 100);
}

}  // namespace
