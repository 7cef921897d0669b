/*
 * Does the arithmetic of lines, arcs and Bezier curves, each given by two end vertices and a
 * SegmentShape. A place on a segment is a parameter u, 0 at the from-point and 1 at the to-point;
 * segment_parameter_at turns a distance into u, and the point and piece functions take it from
 * there. An arc stores centre, size, ratio, rotation and a signed sweep but not its start angle,
 * which is worked out again from the from-point. The from-point must therefore lie on the arc. No
 * state is kept between calls.
 */
#include "platform/geometry/segment_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace geometry {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
// Samples of the length table of curves whose parameter is not proportional
// to their length (Bezier curves, elliptic arcs).
constexpr int table_samples = 64;
// Upper bound of the vertices one curved segment densifies into.
constexpr int max_densify_steps = 10000;

double lerp(double a, double b, double u)
{
    // With NaN at one end, the value of the other end holds along the whole segment; with NaN at
    // both ends the result is NaN.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) ? b : a;
    return a + (b - a) * u;
}

bool is_arc(const SegmentShape& s)
{
    return s.kind == SegmentKind::circular_arc || s.kind == SegmentKind::elliptic_arc;
}

// The arc in its own frame: angle of the from-point on the ellipse.
double arc_start_angle(const Vertex& from, const SegmentShape& s)
{
    const double dx = from.x - s.cx;
    const double dy = from.y - s.cy;
    // Turning by the negative rotation undoes the tilt of the ellipse, so lx runs along its major
    // axis.
    const double c = std::cos(-s.rotation);
    const double sn = std::sin(-s.rotation);
    const double lx = dx * c - dy * sn;
    const double ly = dx * sn + dy * c;
    // Dividing by the ratio stretches the ellipse back to a circle, which gives the angle arc_xy
    // expects, not the one seen from the centre. With semi_major 4 and ratio 0.5, the point (2.83,
    // 1.41) gives 45 degrees, though it is seen at about 27.
    return std::atan2(ly / s.ratio, lx);
}

void arc_xy(const SegmentShape& s, double angle, double* x, double* y)
{
    const double lx = s.semi_major * std::cos(angle);
    const double ly = s.semi_major * s.ratio * std::sin(angle);
    const double c = std::cos(s.rotation);
    const double sn = std::sin(s.rotation);
    *x = s.cx + lx * c - ly * sn;
    *y = s.cy + lx * sn + ly * c;
}

void bezier_xy(const Vertex& p0, const Vertex& p3, const SegmentShape& s, double u, double* x, double* y)
{
    // The four weights add up to 1; at u = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const double v = 1.0 - u;
    const double b0 = v * v * v;
    const double b1 = 3.0 * v * v * u;
    const double b2 = 3.0 * v * u * u;
    const double b3 = u * u * u;
    *x = b0 * p0.x + b1 * s.cx + b2 * s.c2x + b3 * p3.x;
    *y = b0 * p0.y + b1 * s.cy + b2 * s.c2y + b3 * p3.y;
}

void curve_xy(const Vertex& from, const Vertex& to, const SegmentShape& s, double u, double* x, double* y)
{
    // The ends are returned as stored, not computed, so neighbouring segments meet without a
    // rounding gap.
    if (u <= 0.0) {
        *x = from.x;
        *y = from.y;
    } else if (u >= 1.0) {
        *x = to.x;
        *y = to.y;
    } else if (is_arc(s)) {
        arc_xy(s, arc_start_angle(from, s) + s.sweep * u, x, y);
    } else if (s.kind == SegmentKind::bezier) {
        bezier_xy(from, to, s, u, x, y);
    } else {
        *x = from.x + (to.x - from.x) * u;
        *y = from.y + (to.y - from.y) * u;
    }
}

// Cumulative chord lengths at table_samples + 1 evenly spaced parameters.
std::array<double, table_samples + 1> length_table(const Vertex& from, const Vertex& to, const SegmentShape& s)
{
    std::array<double, table_samples + 1> table{};
    double px = from.x, py = from.y;
    for (int i = 1; i <= table_samples; ++i) {
        double x, y;
        curve_xy(from, to, s, double(i) / table_samples, &x, &y);
        // Chords are never longer than the curve they span, so the table can fall slightly short
        // of the true length.
        table[i] = table[i - 1] + std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return table;
}

bool proportional(const SegmentShape& s)
{
    // For these shapes equal steps of u cover equal lengths, so a distance converts by one
    // division and needs no table.
    return s.kind == SegmentKind::line || s.kind == SegmentKind::circular_arc ||
        (s.kind == SegmentKind::elliptic_arc && s.ratio == 1.0);
}

void bezier_flatten(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, double u0,
                    double u1, double max_deviation, int depth, std::vector<double>& params)
{
    const double dx = x3 - x0, dy = y3 - y0;
    const double chord = std::hypot(dx, dy);
    double d1, d2;
    // The distances of both handles from the line through the ends. When the ends coincide there
    // is no such line, and the distances from the start are used instead.
    if (chord > 0.0) {
        d1 = std::abs((x1 - x0) * dy - (y1 - y0) * dx) / chord;
        d2 = std::abs((x2 - x0) * dy - (y2 - y0) * dx) / chord;
    } else {
        d1 = std::hypot(x1 - x0, y1 - y0);
        d2 = std::hypot(x2 - x0, y2 - y0);
    }
    // The curve stays within 3/4 of the handles' distance from the chord.
    if (depth >= 16 || 0.75 * std::max(d1, d2) <= max_deviation) {
        // Only the end of each flat piece is recorded, so the list rises and its last value is the
        // end of the whole range. The depth limit stops the halving even when the deviation is
        // zero.
        params.push_back(u1);
        return;
    }
    // Halves the curve by repeated midpoints: (x0, a, ab, m) control the first half and (m, bc, c,
    // x3) the second.
    const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2;
    const double bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
    const double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2;
    const double abx = (ax + bx) / 2, aby = (ay + by) / 2;
    const double bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
    const double mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
    const double um = (u0 + u1) / 2;
    // The first half must come before the second, or the parameters would be out of order.
    bezier_flatten(x0, y0, ax, ay, abx, aby, mx, my, u0, um, max_deviation, depth + 1, params);
    bezier_flatten(mx, my, bcx, bcy, cx, cy, x3, y3, um, u1, max_deviation, depth + 1, params);
}

}  // namespace

double segment_length(const Vertex& from, const Vertex& to, const SegmentShape& shape)
{
    switch (shape.kind) {
    case SegmentKind::line: return std::hypot(to.x - from.x, to.y - from.y);
    case SegmentKind::circular_arc: return shape.semi_major * std::abs(shape.sweep);
    case SegmentKind::elliptic_arc:
        if (shape.ratio == 1.0)
            return shape.semi_major * std::abs(shape.sweep);
        break;
    case SegmentKind::bezier: break;
    }
    // Ellipses with unequal axes and Bezier curves have no simple length formula and are measured
    // by the sum of their chords.
    return length_table(from, to, shape).back();
}

Vertex segment_point(const Vertex& from, const Vertex& to, const SegmentShape& shape, double u)
{
    // Values of u beyond the ends give the end points; nothing is extended here.
    u = std::clamp(u, 0.0, 1.0);
    Vertex v;
    curve_xy(from, to, shape, u, &v.x, &v.y);
    v.z = lerp(from.z, to.z, u);
    v.m = lerp(from.m, to.m, u);
    return v;
}

double segment_parameter_at(const Vertex& from, const Vertex& to, const SegmentShape& shape, double distance)
{
    if (proportional(shape)) {
        const double length = segment_length(from, to, shape);
        // A segment without length has no place for the distance, so its start is returned.
        return length > 0.0 ? std::clamp(distance / length, 0.0, 1.0) : 0.0;
    }
    const auto table = length_table(from, to, shape);
    if (distance <= 0.0 || table.back() <= 0.0)
        return 0.0;
    if (distance >= table.back())
        return 1.0;
    // Finds the first entry not below the distance, then interpolates in the step before it. A
    // distance midway between entries 9 and 10 gives i = 10 and within = 0.5, so u = 9.5 / 64. The
    // returns above keep i between 1 and table_samples.
    const auto it = std::lower_bound(table.begin(), table.end(), distance);
    const auto i = static_cast<int>(it - table.begin());
    const double span = table[i] - table[i - 1];
    const double within = span > 0.0 ? (distance - table[i - 1]) / span : 0.0;
    return (i - 1 + within) / table_samples;
}

void segment_direction(const Vertex& from, const Vertex& to, const SegmentShape& shape, double u, double* dx,
                       double* dy)
{
    double x = to.x - from.x, y = to.y - from.y;
    if (is_arc(shape)) {
        const double angle = arc_start_angle(from, shape) + shape.sweep * std::clamp(u, 0.0, 1.0);
        const double lx = -shape.semi_major * std::sin(angle);
        const double ly = shape.semi_major * shape.ratio * std::cos(angle);
        const double c = std::cos(shape.rotation), s = std::sin(shape.rotation);
        // The derivative is taken for a growing angle; a negative sweep runs the other way, so the
        // direction is turned round.
        const double sign = shape.sweep < 0.0 ? -1.0 : 1.0;
        x = sign * (lx * c - ly * s);
        y = sign * (lx * s + ly * c);
    } else if (shape.kind == SegmentKind::bezier) {
        const double t = std::clamp(u, 0.0, 1.0), v = 1.0 - t;
        x = 3 * v * v * (shape.cx - from.x) + 6 * v * t * (shape.c2x - shape.cx) + 3 * t * t * (to.x - shape.c2x);
        y = 3 * v * v * (shape.cy - from.y) + 6 * v * t * (shape.c2y - shape.cy) + 3 * t * t * (to.y - shape.c2y);
        // The derivative vanishes at an end whose handle lies on it, for example; the direction
        // from end to end stands in.
        if (x == 0.0 && y == 0.0) {
            x = to.x - from.x;
            y = to.y - from.y;
        }
    }
    // The result has length 1, or is (0, 0) when the segment has no direction.
    const double norm = std::hypot(x, y);
    *dx = norm > 0.0 ? x / norm : 0.0;
    *dy = norm > 0.0 ? y / norm : 0.0;
}

void segment_piece(const Vertex& from, const Vertex& to, const SegmentShape& shape, double u0, double u1,
                   Vertex* piece_from, Vertex* piece_to, SegmentShape* piece_shape)
{
    u0 = std::clamp(u0, 0.0, 1.0);
    u1 = std::clamp(u1, 0.0, 1.0);
    *piece_from = segment_point(from, to, shape, u0);
    *piece_to = segment_point(from, to, shape, u1);
    *piece_shape = shape;
    if (is_arc(shape)) {
        // Only the sweep changes, because the start angle follows from the new from-point. A sweep
        // of 2.0 cut at 0.25 and 0.75 leaves 1.0.
        piece_shape->sweep = shape.sweep * (u1 - u0);
    } else if (shape.kind == SegmentKind::bezier) {
        // The handles of the sub-curve are those of the blossom at (u0, u0, u1)
        // and (u0, u1, u1).
        auto blossom = [&](double a, double b, double c, double* x, double* y) {
            const double px[4] = {from.x, shape.cx, shape.c2x, to.x};
            const double py[4] = {from.y, shape.cy, shape.c2y, to.y};
            double qx[4], qy[4];
            std::copy(px, px + 4, qx);
            std::copy(py, py + 4, qy);
            const double t[3] = {a, b, c};
            // Each level uses its own parameter. Working upwards in place is sound because qx[i +
            // 1] still holds the value of the level before.
            for (int level = 0; level < 3; ++level)
                for (int i = 0; i < 3 - level; ++i) {
                    qx[i] = qx[i] + (qx[i + 1] - qx[i]) * t[level];
                    qy[i] = qy[i] + (qy[i + 1] - qy[i]) * t[level];
                }
            *x = qx[0];
            *y = qy[0];
        };
        // For the whole range, u0 = 0 and u1 = 1, these two calls return the original handles.
        blossom(u0, u0, u1, &piece_shape->cx, &piece_shape->cy);
        blossom(u0, u1, u1, &piece_shape->c2x, &piece_shape->c2y);
    }
}

// Describes the same curve run backwards. The caller must swap the two end vertices as well, as an
// arc's start angle is taken from whichever vertex comes first.
SegmentShape reversed_shape(const SegmentShape& shape)
{
    SegmentShape reversed = shape;
    if (is_arc(shape)) {
        reversed.sweep = -shape.sweep;
    } else if (shape.kind == SegmentKind::bezier) {
        reversed.cx = shape.c2x;
        reversed.cy = shape.c2y;
        reversed.c2x = shape.cx;
        reversed.c2y = shape.cy;
    }
    return reversed;
}

void densify_segment(const Vertex& from, const Vertex& to, const SegmentShape& shape, double max_deviation,
                     std::vector<Vertex>& out)
{
    // The from-point is never added, only what follows it, so segments densified one after another
    // into the same list do not repeat their shared vertices.
    if (!shape.is_curve()) {
        out.push_back(to);
        return;
    }
    if (is_arc(shape)) {
        // An ellipse is a squeezed circle of radius semi_major, so the step of
        // that circle keeps within the deviation.
        const double radius = shape.semi_major;
        // An eighth of a circle is the largest step, and the one used when the deviation is zero,
        // negative or not smaller than the radius.
        double step = std::numbers::pi / 4;
        // A chord over the angle t departs from its circle by radius * (1 - cos(t / 2)), solved
        // here for t. Radius 10 and deviation 0.1 give a step of about 0.283, so a half circle
        // takes 12 steps.
        if (max_deviation > 0.0 && max_deviation < radius)
            step = std::min(step, 2.0 * std::acos(1.0 - max_deviation / radius));
        const int steps = std::clamp(static_cast<int>(std::ceil(std::abs(shape.sweep) / step)), 1, max_densify_steps);
        for (int i = 1; i < steps; ++i)
            out.push_back(segment_point(from, to, shape, double(i) / steps));
        out.push_back(to);
        return;
    }
    if (max_deviation <= 0.0) {
        // Without a usable deviation, a thousandth of the way from end to end through the handles
        // is taken, which scales with the size of the curve.
        const double reach = std::hypot(shape.cx - from.x, shape.cy - from.y) +
            std::hypot(shape.c2x - shape.cx, shape.c2y - shape.cy) + std::hypot(to.x - shape.c2x, to.y - shape.c2y);
        max_deviation = reach / 1000.0;
    }
    std::vector<double> params;
    bezier_flatten(from.x, from.y, shape.cx, shape.cy, shape.c2x, shape.c2y, to.x, to.y, 0.0, 1.0,
                   std::max(max_deviation, 0.0), 0, params);
    // The last parameter is 1.0 and is skipped, since the to-point itself is added below.
    for (std::size_t i = 0; i + 1 < params.size(); ++i)
        out.push_back(segment_point(from, to, shape, params[i]));
    out.push_back(to);
}

void segment_extremes(const Vertex& from, const Vertex& to, const SegmentShape& shape, std::vector<Vertex>& out)
{
    if (is_arc(shape)) {
        const double a = shape.semi_major, b = shape.semi_major * shape.ratio;
        const double c = std::cos(shape.rotation), s = std::sin(shape.rotation);
        const double start = arc_start_angle(from, shape);
        // Angles at which the derivative of x, and below that of y, is zero. Each coordinate has
        // its opposite extreme half a turn further on, hence the inner loop.
        const double x_extreme = std::atan2(-b * s, a * c);
        const double y_extreme = std::atan2(b * c, a * s);
        for (double base : {x_extreme, y_extreme})
            for (double angle : {base, base + std::numbers::pi}) {
                // The fraction of the sweep at which the arc passes `angle`.
                double offset = std::fmod(angle - start, two_pi);
                // Brings the offset to the sign of the sweep, so that dividing them gives a
                // fraction. With start 0, sweep -pi and angle 3 pi / 2, the offset becomes -pi / 2
                // and u is 0.5.
                if (shape.sweep >= 0.0) {
                    if (offset < 0.0)
                        offset += two_pi;
                } else if (offset > 0.0) {
                    offset -= two_pi;
                }
                // An arc without sweep gets 2.0, which the range test below rejects.
                const double u = shape.sweep != 0.0 ? offset / shape.sweep : 2.0;
                if (u > 0.0 && u < 1.0)
                    out.push_back(segment_point(from, to, shape, u));
            }
        return;
    }
    if (shape.kind == SegmentKind::bezier) {
        // Where the derivative of a coordinate is zero: a quadratic in u.
        auto roots = [&](double p0, double p1, double p2, double p3) {
            const double qa = -p0 + 3 * p1 - 3 * p2 + p3, qb = 2 * (p0 - 2 * p1 + p2), qc = p1 - p0;
            // Without a square term the equation is linear. Coordinates 0, 1, 1, 0 give qa = 0, qb
            // = -2 and qc = 1, so u = 0.5.
            if (std::abs(qa) < 1e-15) {
                const double u = qb != 0.0 ? -qc / qb : -1.0;
                if (u > 0.0 && u < 1.0)
                    out.push_back(segment_point(from, to, shape, u));
                return;
            }
            const double discriminant = qb * qb - 4 * qa * qc;
            // A coordinate whose derivative has no real root runs one way only and has its
            // extremes at the ends.
            if (discriminant < 0.0)
                return;
            for (double sign : {-1.0, 1.0}) {
                const double u = (-qb + sign * std::sqrt(discriminant)) / (2 * qa);
                if (u > 0.0 && u < 1.0)
                    out.push_back(segment_point(from, to, shape, u));
            }
        };
        // The points for x come before those for y, so the list does not follow the order along
        // the curve.
        roots(from.x, shape.cx, shape.c2x, to.x);
        roots(from.y, shape.cy, shape.c2y, to.y);
    }
}

SegmentShape circular_arc(double cx, double cy, const Vertex& from, Vertex& to, bool counter_clockwise)
{
    // No rotation and a ratio of 1 make elliptic_arc choose the circular kind.
    return elliptic_arc(cx, cy, from, to, 0.0, 1.0, counter_clockwise);
}

SegmentShape elliptic_arc(double cx, double cy, const Vertex& from, Vertex& to, double rotation, double ratio,
                          bool counter_clockwise)
{
    SegmentShape s;
    s.kind = ratio == 1.0 && rotation == 0.0 ? SegmentKind::circular_arc : SegmentKind::elliptic_arc;
    s.cx = cx;
    s.cy = cy;
    s.rotation = rotation;
    s.ratio = ratio > 0.0 ? ratio : 1.0;
    const double dx = from.x - cx, dy = from.y - cy;
    const double c = std::cos(-rotation), sn = std::sin(-rotation);
    const double lx = dx * c - dy * sn;
    const double ly = (dx * sn + dy * c) / s.ratio;
    // The size is taken from the from-point alone, so the arc passes through it. From (0, 2) about
    // the origin with ratio 0.5 gives ly = 4 and a semi_major of 4.
    s.semi_major = std::hypot(lx, ly);
    const double start = arc_start_angle(from, s);
    // Equal ends get equal angles, and the loops below turn the zero sweep into one full turn.
    const double end = from.same_xy(to) ? start : arc_start_angle(to, s);
    double sweep = end - start;
    if (counter_clockwise) {
        // Forces the sweep into the wanted direction. From pi / 2 to 0, the difference -pi / 2
        // becomes 3 pi / 2 counter-clockwise and stays -pi / 2 clockwise.
        while (sweep <= 0.0)
            sweep += two_pi;
    } else {
        while (sweep >= 0.0)
            sweep -= two_pi;
    }
    s.sweep = sweep;
    // A to-point that is off the arc is moved onto it, in the caller's own vertex. Its Z and M
    // stay.
    if (!from.same_xy(to))
        arc_xy(s, start + sweep, &to.x, &to.y);
    return s;
}

bool arc_through(const Vertex& from, const Vertex& middle, const Vertex& to, SegmentShape* shape)
{
    // circular_arc may move the end it is given, so it works on a copy and the caller's point is
    // left alone.
    Vertex end = to;
    if (from.same_xy(to)) {
        // With equal ends, the middle is taken as the opposite point of a full circle, so the
        // centre lies halfway to it. If it coincides too, there is no circle.
        const double cx = (from.x + middle.x) / 2, cy = (from.y + middle.y) / 2;
        if (from.same_xy(middle))
            return false;
        *shape = circular_arc(cx, cy, from, end, true);
        return true;
    }
    const double ax = from.x, ay = from.y;
    const double bx = middle.x - ax, by = middle.y - ay;
    const double cx = to.x - ax, cy = to.y - ay;
    const double d = 2.0 * (bx * cy - by * cx);
    const double scale = std::max({std::abs(bx), std::abs(by), std::abs(cx), std::abs(cy)});
    // Points on or nearly on one line have no usable centre. The limit grows with the square of
    // the largest offset, as d does, so the test does not depend on the unit.
    if (std::abs(d) <= 1e-12 * scale * scale)
        return false;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // The centre of the circle through the three points, relative to the from-point. For (0,0),
    // (1,1) and (2,0), d is -4 and the centre is (1, 0), with a clockwise arc.
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    // Points that turn counter-clockwise lie on a counter-clockwise arc.
    *shape = circular_arc(ax + ux, ay + uy, from, end, d > 0.0);
    return true;
}

Vertex arc_middle(const Vertex& from, const Vertex& to, const SegmentShape& shape)
{
    // This is half the parameter, which is half the length only where the two are proportional, as
    // on a circular arc.
    return segment_point(from, to, shape, 0.5);
}

}  // namespace geometry
