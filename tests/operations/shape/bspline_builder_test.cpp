/*
 * Holds a quadratic B-spline against a step-by-step restatement of its curve and its sampling.
 * Control points are added singly or set together, evaluate gives the curve at a parameter from 0
 * to 1, and build samples it into points read by index. The two templates below compute the
 * expected values, and build must agree with them to the last bit, so the order of their
 * floating-point operations is part of what is tested. The last tests cover the check that long
 * loops call and that may stop them by throwing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "operations/shape/bspline_builder.h"

namespace {

using BSplineBuilder::vector_3d;
using Spline = BSplineBuilder::CBSpline<vector_3d>;

Spline spline_through(const std::vector<vector_3d>& points)
{
    Spline spline;
    for (const vector_3d& p : points)
        spline.add_control_point(p);
    return spline;
}

double distance(const vector_3d& a, const vector_3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

std::vector<vector_3d> result_of(const Spline& spline)
{
    std::vector<vector_3d> points;
    for (std::size_t i = 0; i < spline.result_count(); ++i)
        points.push_back(spline.result_point(i));
    return points;
}

const std::vector<vector_3d> zigzag = {{0, 0, 0}, {10, 10, 1}, {20, 0, 2}, {30, 10, 3}, {40, 0, 4}};

TEST(BSpline, EvaluatesTheUniformQuadraticCurve)
{
    const Spline spline = spline_through(zigzag);
    const double n = 5.0;
    struct Case {
        double t;
        vector_3d expected;
    };
    // Five control points give steps of 1/7 in t. The curve rests on the first point up to 2/7,
    // and from there each whole step ends at the midpoint of two neighbouring control points.
    const Case cases[] = {
        {-1.0, {0, 0, 0}},  // clamped
        {0.0, {0, 0, 0}},
        {2.0 / (n + 2), {0, 0, 0}},  // still on the first control point
        {3.0 / (n + 2), {5, 5, 0.5}},  // midpoint of P0 P1
        {4.0 / (n + 2), {15, 5, 1.5}},  // midpoint of P1 P2
        {3.5 / (n + 2), {10, 7.5, 1}},  // 0.125 P0 + 0.75 P1 + 0.125 P2
        {1.0, {40, 0, 4}},  // the last control point
        {2.0, {40, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const vector_3d p = spline.evaluate(c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
        EXPECT_NEAR(p.z, c.expected.z, 1e-9);
    }
}

TEST(BSpline, SamplesStartOnTheFirstVertexAndEndOnTheLast)
{
    struct Case {
        const char* name;
        std::vector<vector_3d> points;
        std::size_t expected_count;  // 0: more than two
    };
    const Case cases[] = {
        {"two vertices", {{0, 0, 0}, {10, 0, 0}}, 2},
        {"collinear", {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}, {20, 20, 0}}, 2},
        {"closed", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 0},
        {"zigzag", zigzag, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline spline = spline_through(c.points);
        spline.build(1.0);
        const std::vector<vector_3d> result = result_of(spline);
        if (c.expected_count)
            EXPECT_EQ(result.size(), c.expected_count);
        else
            EXPECT_GT(result.size(), 2u);
        ASSERT_FALSE(result.empty());
        // The ends must be the given vertices exactly, not merely close to them, hence the
        // comparison with 0 and no tolerance.
        EXPECT_EQ(distance(result.front(), c.points.front()), 0.0);
        // The sampling steps end short of t = 1; the result must not.
        EXPECT_EQ(distance(result.back(), c.points.back()), 0.0);
        EXPECT_GT(distance(result[result.size() - 2], c.points.back()), 0.0) << "the end point is not doubled";
    }
}

TEST(BSpline, WithoutZTheSamplesAreThoseOfZeroZ)
{
    std::vector<vector_3d> walk;
    double x = 0.0;
    double y = 0.0;
    for (int i = 0; i < 60; ++i) {
        // The remainders give whole steps from -5 to 5 in x and from -6 to 6 in y: an irregular
        // walk that is the same on every run.
        x += std::fmod(i * 37.0, 11.0) - 5.0;
        y += std::fmod(i * 53.0, 13.0) - 6.0;
        walk.push_back({x, y, 0.0});
    }
    for (const std::vector<vector_3d>& points : {zigzag, walk}) {
        std::vector<vector_3d> flat = points;
        BSplineBuilder::CBSpline<BSplineBuilder::vector_2d> plane;
        for (vector_3d& p : flat) {
            p.z = 0.0;
            plane.add_control_point({p.x, p.y});
        }
        Spline spatial = spline_through(flat);
        spatial.build(1.5);
        plane.build(1.5);
        ASSERT_EQ(plane.result_count(), spatial.result_count());
        for (std::size_t i = 0; i < plane.result_count(); ++i) {
            // Compared without tolerance: leaving out z must not change the arithmetic done on x
            // and y, nor which steps become samples.
            EXPECT_EQ(plane.result_point(i).x, spatial.result_point(i).x) << i;
            EXPECT_EQ(plane.result_point(i).y, spatial.result_point(i).y) << i;
        }
    }
}

// The curve point at t as defined: the segment counted up from the start,
// the de Boor steps on its three controls.
template <class Vector>
Vector evaluated_by_definition(const std::vector<Vector>& controls, double t)
{
    namespace d = BSplineBuilder::detail;
    const long n = static_cast<long>(controls.size());
    t = std::clamp(t, 0.0, 1.0);
    // The parameter measured in knot steps, from 0 to n + 2.
    const double u = t * static_cast<double>(n + 2);
    const double h = 1.0 / static_cast<double>(n + 2);
    long s = 0;
    if (u > 2.0) {
        long k = 3;
        // Finds the first k from 3 on with k / (n + 2) not below t. The test is made on the
        // product k * h, not on u: near a knot the two can round differently and pick different
        // segments. For n = 5 and t = 0.5, 3/7 is too small and 4/7 is enough, so k = 4 and s = 2.
        while (!(static_cast<double>(k) * h >= t))
            ++k;
        s = k - 2;
    }
    // Indexes beyond the ends repeat the end control point, which is what brings the curve to both
    // ends. For s = 0 all three controls are the first point; for s = n the last two are both the
    // last point.
    auto control = [&](long index) { return controls[static_cast<std::size_t>(std::clamp(index, 0L, n - 1))]; };
    const Vector q0 = control(s - 2);
    const Vector q1 = control(s - 1);
    const Vector q2 = control(s);
    const double sd = static_cast<double>(s);
    // For t = 0.5 and n = 5, u = 3.5, s = 2 and w = 0.5. Then r0 lies 0.75 of the way from P0 to
    // P1 and r1 lies 0.25 of the way from P1 to P2. Halfway between them is 0.125 P0 + 0.75 P1 +
    // 0.125 P2.
    const double w = u - sd - 1.0;
    const Vector r0 = d::plus(q0, d::scaled(d::minus(q1, q0), (u - sd) / 2.0));
    const Vector r1 = d::plus(q1, d::scaled(d::minus(q2, q1), (u - sd - 1.0) / 2.0));
    return d::plus(r0, d::scaled(d::minus(r1, r0), w));
}

// The sampling as defined, one evaluation per step: build must give exactly
// these points, to the last bit.
template <class Vector>
std::vector<Vector> sampled_by_definition(const std::vector<Vector>& controls, double detail)
{
    namespace d = BSplineBuilder::detail;
    const double n = static_cast<double>(controls.size());
    // Five control points at detail 1 give a step of 0.002, so about 500 steps. The two divisions
    // are kept apart, since dividing once by n * detail can round differently.
    const double dt = 0.01 / n / detail;
    const double k = 1.0 / dt;
    std::vector<Vector> result{evaluated_by_definition(controls, 0.0)};
    // a, b and c are three successive curve points, moved on by one each step. They start as
    // copies of the first point.
    Vector a = result.front();
    Vector b = a;
    Vector c = a;
    double accumulated = 0.0;
    double t = 0.0;
    double f = 0.0;
    do {
        a = b;
        b = c;
        f = t + dt;
        c = evaluated_by_definition(controls, f);
        const Vector t1 = d::unit(d::minus(b, a));
        const Vector t2 = d::unit(d::minus(c, b));
        // The second difference times k squared approximates the second derivative. Taking away
        // its part along t1 leaves the direction in which the curve bends, and m is the rate at
        // which the unit tangent turns that way.
        const Vector second = d::scaled(d::plus(d::minus(a, d::scaled(b, 2.0)), c), k * k);
        const Vector normal = d::unit(d::minus(second, d::scaled(t1, d::dot(t1, second))));
        const double m = d::dot(normal, d::minus(t2, t1)) * k;
        // The turning gathered in earlier steps decides here, before this step's own is added. The
        // point kept is b, the middle of the three, not the newest one. The test on f makes the
        // last step add a point even where the line never turns.
        if (accumulated >= 0.04 || f > 1.0) {
            result.push_back(b);
            accumulated = 0.0;
        }
        // A comparison with NaN is false, so a NaN turning is left out. Once added, it would make
        // the sum NaN and no later step could reach the threshold.
        if (std::fabs(m) / 1000.0 > 0.0)
            accumulated += std::fabs(m) / 1000.0;
        t = f;
    } while (f <= 1.0);
    // The last step has always added a point, so this replaces that one and never the start. On a
    // straight line the result is therefore exactly the first and the last control point.
    result.back() = controls.back();
    return result;
}

TEST(BSpline, BuildGivesTheSamplesOfTheDefinitionExactly)
{
    std::vector<vector_3d> walk;
    // Large coordinates leave fewer bits for the differences, so a changed order of operations
    // shows up in the results here sooner than near the origin.
    double x = 512345.678;
    double y = 5012345.678;
    for (int i = 0; i < 80; ++i) {
        x += std::fmod(i * 37.0, 11.0) - 5.3;
        y += std::fmod(i * 53.0, 13.0) - 6.1;
        walk.push_back({x, y, std::fmod(i * 7.0, 3.0)});
    }
    const std::vector<vector_3d> diagonal = {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}, {20, 20, 0}};
    const std::vector<vector_3d> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    for (const std::vector<vector_3d>& points : {zigzag, walk, diagonal, square}) {
        for (const double detail : {1.0, 0.37, 2.5}) {
            SCOPED_TRACE(testing::Message() << points.size() << " points, detail " << detail);
            Spline spatial = spline_through(points);
            spatial.build(detail);
            const std::vector<vector_3d> expected = sampled_by_definition(points, detail);
            const std::vector<vector_3d> built = result_of(spatial);
            ASSERT_EQ(built.size(), expected.size());
            // The limit has to hold as an upper bound on the number of points for every shape and
            // detail.
            EXPECT_LE(built.size(), spatial.result_limit(detail));
            for (std::size_t i = 0; i < built.size(); ++i) {
                EXPECT_EQ(built[i].x, expected[i].x) << i;
                EXPECT_EQ(built[i].y, expected[i].y) << i;
                EXPECT_EQ(built[i].z, expected[i].z) << i;
            }

            // The same points without z are sampled by their own definition run: with z gone the
            // turning differs, so other steps may become samples.
            std::vector<BSplineBuilder::vector_2d> flat;
            BSplineBuilder::CBSpline<BSplineBuilder::vector_2d> plane;
            for (const vector_3d& p : points) {
                flat.push_back({p.x, p.y});
                plane.add_control_point(flat.back());
            }
            plane.build(detail);
            const auto flat_expected = sampled_by_definition(flat, detail);
            ASSERT_EQ(plane.result_count(), flat_expected.size());
            for (std::size_t i = 0; i < flat_expected.size(); ++i) {
                EXPECT_EQ(plane.result_point(i).x, flat_expected[i].x) << i;
                EXPECT_EQ(plane.result_point(i).y, flat_expected[i].y) << i;
            }
        }
    }
}

TEST(BSpline, SamplesWhereRoundingDecidesAreThoseOfTheDefinition)
{
    // Vertices a micrometre apart far from the origin, with repeated points
    // and straight runs: the turning there is mostly rounding, so a form of
    // it that is only equal in exact arithmetic takes other samples.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> offset(-1e-6, 1e-6);
    std::uniform_int_distribution<int> length(2, 120);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int w = 0; w < 60; ++w) {
        std::vector<BSplineBuilder::vector_2d> points;
        BSplineBuilder::CBSpline<BSplineBuilder::vector_2d> spline;
        double x = 5e6;
        double y = 3.5e6;
        for (int i = 0, n = length(random); i < n; ++i) {
            // One draw in ten repeats the previous point, one goes straight along x, one goes
            // along the diagonal, and the other seven move at random. Doubles near 5e6 are about
            // 1e-9 apart, so a step of 1e-6 spans only about a thousand of them.
            switch (kind(random)) {
            case 0: break;
            case 1: x += 1e-6; break;
            case 2:
                x += 1e-6;
                y += 1e-6;
                break;
            default: x += offset(random); y += offset(random);
            }
            points.push_back({x, y});
            spline.add_control_point(points.back());
        }
        spline.build(2.0);
        const auto expected = sampled_by_definition(points, 2.0);
        ASSERT_EQ(spline.result_count(), expected.size()) << "walk " << w;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(spline.result_point(i).x, expected[i].x) << "walk " << w << ", point " << i;
            ASSERT_EQ(spline.result_point(i).y, expected[i].y) << "walk " << w << ", point " << i;
        }
    }
}

TEST(BSpline, MoreDetailGivesMorePointsOnCurvedStretches)
{
    Spline spline = spline_through(zigzag);
    spline.build(1.0);
    const double normal = static_cast<double>(spline.result_count());
    // Doubling the detail halves the step. Each step still adds about the same turning, so the
    // threshold is reached about twice as often; the ends and the overshoot at each sample keep it
    // from being exact. The upper bound also shows that a second build starts afresh: keeping the
    // first result would give about three times the count.
    spline.build(2.0);
    const double doubled = static_cast<double>(spline.result_count());
    EXPECT_GT(doubled, 1.6 * normal);
    EXPECT_LT(doubled, 2.4 * normal);
}

TEST(BSpline, FewControlPointsGiveNoResultAndBadIndexesThrow)
{
    Spline spline = spline_through({{1, 2, 3}});
    // A single control point is no error for build: it leaves an empty result, and only reading a
    // point from it throws.
    spline.build(1.0);
    EXPECT_EQ(spline.result_count(), 0u);
    EXPECT_THROW(spline.result_point(0), Spline::BadIndexException);

    Spline two = spline_through({{0, 0, 0}, {1, 0, 0}});
    two.build(1.0);
    EXPECT_NO_THROW(two.result_point(1));
    EXPECT_THROW(two.result_point(2), Spline::BadIndexException);
}

// A long line sampled densely takes billions of steps: the sampling asks
// its check every so many steps, and one that throws ends it there.
TEST(BSpline, TheSamplingAsksItsCheckEveryFewSteps)
{
    Spline spline;
    for (int i = 0; i < 1000; ++i)
        spline.add_control_point({double(i), double(i % 2), 0});
    const double detail = 10.0;
    // One step per 0.01 / (n detail) of the parameter.
    const std::size_t steps = 1000 * 1000;
    std::size_t checks = 0;
    std::size_t samples = 0;
    // sample hands each point to the first callback and calls the second as the check.
    spline.sample(
        detail, [&](const vector_3d&) { ++samples; }, [&] { ++checks; });
    // For 1000 points at detail 10 a step is 0.01 / 10000, which makes a million steps. The count
    // may be off by one either way, because adding up the step rounds and so the exact last step
    // is not fixed.
    EXPECT_GE(checks, steps / Spline::steps_per_check - 1);
    EXPECT_LE(checks, steps / Spline::steps_per_check + 1);

    struct Stop {};
    std::size_t samples_before_stop = 0;
    checks = 0;
    EXPECT_THROW(spline.sample(
                     detail, [&](const vector_3d&) { ++samples_before_stop; },
                     [&] {
                         if (++checks == 2)
                             throw Stop();
                     }),
                 Stop);
    // The second check comes early in the million steps, so only a small part of the samples may
    // have been handed over by then.
    EXPECT_LT(samples_before_stop, samples / 4);
}

// The control points of a long line are copied in as many steps: the copy
// asks its check every so many points, and one that throws ends it there.
TEST(BSpline, TheControlPointsAreSetAskingTheCheckEveryFewPoints)
{
    const std::size_t count = 3 * Spline::steps_per_check + 100;
    const auto point = [](std::size_t i) { return vector_3d{double(i), double(i % 2), 0}; };
    Spline spline;
    std::size_t checks = 0;
    spline.set_control_points(count, point, [&] { ++checks; });
    // Three full blocks give three checks; the 100 points left over do not reach another one.
    EXPECT_EQ(checks, 3u);
    ASSERT_EQ(spline.control_count(), count);
    // The same curve as the points added one by one.
    Spline added;
    for (std::size_t i = 0; i < count; ++i)
        added.add_control_point(point(i));
    // No tolerance here either: both ways of giving the control points must lead to the same
    // curve, at its ends as well as between them.
    for (const double t : {0.0, 0.1, 0.5, 0.99999, 1.0})
        EXPECT_EQ(distance(spline.evaluate(t), added.evaluate(t)), 0.0) << t;

    struct Stop {};
    checks = 0;
    EXPECT_THROW(spline.set_control_points(count, point,
                                           [&] {
                                               if (++checks == 2)
                                                   throw Stop();
                                           }),
                 Stop);
    // The spline held all the points from the first call. Fewer now means that setting replaces
    // the old points from the start, and that a throw leaves the new set incomplete.
    EXPECT_LT(spline.control_count(), count);
}

}  // namespace
