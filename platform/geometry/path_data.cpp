/*
 * Measures, cuts and rewrites one run of vertices in which segment i joins vertices i and i + 1.
 * The shape list is either empty, which means all segments are straight, or holds one entry per
 * segment, and the methods that add vertices resize it to keep that rule. Readers go through
 * shape(), which answers for both forms, and hand the curve formulas to the segment functions. The
 * long loops of densify() and smooth() build their result aside and swap it in at the end, so a
 * cancel that throws midway leaves the path as it was.
 */
#include "platform/geometry/path_data.h"

#include <algorithm>
#include <cmath>

#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/segment_math.h"

namespace geometry {

// Segments between two questions whether the run was cancelled: a path may
// hold millions.
constexpr std::size_t cancel_check_interval = 4096;

namespace {

// Lives as long as the program, so that shape() can return a reference to it when a path has no
// shape list.
const SegmentShape straight_segment{};

// Contribution of one segment to the signed area, relative to (ox, oy):
// half the integral of x dy - y dx, exact for lines, arcs and cubic curves.
double segment_area(const Vertex& from, const Vertex& to, const SegmentShape& s, double ox, double oy)
{
    const double x0 = from.x - ox, y0 = from.y - oy, x1 = to.x - ox, y1 = to.y - oy;
    // The signed triangle between the reference point and the segment's ends: (4, 0) to (4, 3)
    // gives 0.5 * (4 * 3 - 4 * 0) = 6, and the opposite direction gives -6.
    const double chord = 0.5 * (x0 * y1 - x1 * y0);
    switch (s.kind) {
    case SegmentKind::line: return chord;
    case SegmentKind::circular_arc:
    case SegmentKind::elliptic_arc: {
        const double a = s.semi_major, b = s.semi_major * s.ratio;
        // Adds the sliver between chord and arc. A half circle of radius 1 has a sweep of pi and a
        // sine of 0, so it adds pi / 2; a negative sweep gives a negative sliver.
        return chord + 0.5 * a * b * (s.sweep - std::sin(s.sweep));
    }
    case SegmentKind::bezier: {
        // The integrand is of degree 5: three Gauss points are exact.
        static const double nodes[3] = {0.5 - 0.5 * std::sqrt(0.6), 0.5, 0.5 + 0.5 * std::sqrt(0.6)};
        // The weights sum to 1 because the nodes are scaled to the parameter range 0 to 1.
        static const double weights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
        const double px[4] = {x0, s.cx - ox, s.c2x - ox, x1};
        const double py[4] = {y0, s.cy - oy, s.c2y - oy, y1};
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double t = nodes[k], v = 1.0 - t;
            const double x = v * v * v * px[0] + 3 * v * v * t * px[1] + 3 * v * t * t * px[2] + t * t * t * px[3];
            const double y = v * v * v * py[0] + 3 * v * v * t * py[1] + 3 * v * t * t * py[2] + t * t * t * py[3];
            const double dx = 3 * v * v * (px[1] - px[0]) + 6 * v * t * (px[2] - px[1]) + 3 * t * t * (px[3] - px[2]);
            const double dy = 3 * v * v * (py[1] - py[0]) + 6 * v * t * (py[2] - py[1]) + 3 * t * t * (py[3] - py[2]);
            sum += weights[k] * (x * dy - y * dx);
        }
        return 0.5 * sum;
    }
    }
    return chord;
}

}  // namespace

bool PathData::has_curves() const
{
    return std::any_of(shapes.begin(), shapes.end(), [](const SegmentShape& s) { return s.is_curve(); });
}

// An index past the list yields the straight shape, so callers need not ask whether the list is
// filled. The reference may point into the list and must not be kept across a change of it.
const SegmentShape& PathData::shape(std::size_t segment) const
{
    return segment < shapes.size() ? shapes[segment] : straight_segment;
}

// The segment must already exist: the list is resized to segment_count() and then indexed without
// a check. Callers therefore append the vertex first and set the shape after it.
void PathData::set_shape(std::size_t segment, const SegmentShape& shape)
{
    // A straight shape on an all-straight path needs no entry, which keeps the list empty.
    if (shapes.empty() && !shape.is_curve())
        return;
    shapes.resize(segment_count());
    shapes[segment] = shape;
}

// Only x and y are compared, so ends that differ in Z or M still close the path. A single vertex
// is not closed.
bool PathData::is_closed() const
{
    return vertices.size() > 1 && vertices.front().same_xy(vertices.back());
}

// The segment leading to the new vertex is straight until set_shape() says otherwise.
void PathData::append_vertex(const Vertex& v)
{
    vertices.push_back(v);
    if (!shapes.empty())
        shapes.resize(segment_count());
}

// When `from` is elsewhere than the last vertex, appending it also creates a straight joining
// segment: a path ending at (1, 0) given (2, 0) to (3, 0) gains two segments. When it is at the
// same x and y, the existing vertex stays with its own Z and M.
void PathData::append_segment(const Vertex& from, const Vertex& to, const SegmentShape& shape)
{
    if (vertices.empty() || !vertices.back().same_xy(from))
        append_vertex(from);
    append_vertex(to);
    set_shape(segment_count() - 1, shape);
}

void PathData::append(const PathData& other)
{
    if (other.vertices.empty())
        return;
    // Joining two runs creates a straight segment between them, at index offset - 1. With 3
    // vertices here and 2 in the other, segments 0 and 1 are the old ones, 2 is the joint, and the
    // other's segment 0 lands at 3.
    const std::size_t offset = vertices.size();
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    if (shapes.empty() && !other.has_curves())
        return;
    shapes.resize(segment_count());
    for (std::size_t i = 0; i < other.segment_count(); ++i)
        shapes[offset + i] = other.shape(i);
}

double PathData::segment_length(std::size_t segment) const
{
    return geometry::segment_length(vertices[segment], vertices[segment + 1], shape(segment));
}

double PathData::length() const
{
    double total = 0.0;
    for (std::size_t i = 0; i < segment_count(); ++i)
        total += segment_length(i);
    return total;
}

Vertex PathData::point_at(double distance, bool extend_before, bool extend_after, double* dx, double* dy) const
{
    // The direction stays (0, 0) for a path without segments. The result is then its only vertex,
    // or a default vertex if there is none.
    double ux = 0.0, uy = 0.0;
    Vertex result;
    const std::size_t count = segment_count();
    if (count == 0) {
        if (!vertices.empty())
            result = vertices.front();
    } else if (distance < 0.0) {
        const Vertex& start = vertices.front();
        segment_direction(start, vertices[1], shape(0), 0.0, &ux, &uy);
        result = start;
        if (extend_before) {
            // The distance is negative here, so adding it steps backwards: from (0, 0) with
            // direction (1, 0), a distance of -2 gives (-2, 0).
            result.x += ux * distance;
            result.y += uy * distance;
        }
    } else {
        double walked = 0.0;
        std::size_t i = 0;
        for (; i < count; ++i) {
            const double length = segment_length(i);
            // The last segment takes whatever distance is left, so rounding in the running sum
            // cannot run past the end. With lengths 3 and 4, a distance of 5 falls 2 into the
            // second segment, while exactly 3 belongs to the end of the first.
            if (distance <= walked + length || i + 1 == count) {
                const double within = distance - walked;
                if (within > length) {
                    segment_direction(vertices[i], vertices[i + 1], shape(i), 1.0, &ux, &uy);
                    result = vertices[i + 1];
                    if (extend_after) {
                        result.x += ux * (within - length);
                        result.y += uy * (within - length);
                    }
                } else {
                    const double u = segment_parameter_at(vertices[i], vertices[i + 1], shape(i), within);
                    result = segment_point(vertices[i], vertices[i + 1], shape(i), u);
                    segment_direction(vertices[i], vertices[i + 1], shape(i), u, &ux, &uy);
                }
                break;
            }
            walked += length;
        }
    }
    if (dx)
        *dx = ux;
    if (dy)
        *dy = uy;
    return result;
}

// The order of the two distances does not matter, and the piece runs in the direction of the path
// either way.
PathData PathData::piece(double from_distance, double to_distance) const
{
    PathData result;
    const std::size_t count = segment_count();
    if (count == 0) {
        result.vertices = vertices;
        return result;
    }
    const double total = length();
    double d0 = std::clamp(std::min(from_distance, to_distance), 0.0, total);
    double d1 = std::clamp(std::max(from_distance, to_distance), 0.0, total);
    double walked = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double length = segment_length(i);
        const double start = walked, end = walked + length;
        walked = end;
        // A segment that only touches the start of the piece would add an empty bit of line, so it
        // is skipped. With lengths 3 and 4 and a piece from 3 to 5, the first segment ends at 3
        // and is passed over. If both distances are 3, it is kept, so that the result still has
        // vertices.
        if (end < d0 || (end == d0 && length > 0.0 && d1 > d0))
            continue;
        if (start > d1)
            break;
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[i + 1];
        // A segment without length cannot be divided by distance and is taken whole, from 0 to 1.
        const double u0 = length > 0.0 ? segment_parameter_at(a, b, shape(i), d0 - start) : 0.0;
        const double u1 = length > 0.0 ? segment_parameter_at(a, b, shape(i), d1 - start) : 1.0;
        Vertex pa, pb;
        SegmentShape ps;
        segment_piece(a, b, shape(i), u0, u1, &pa, &pb, &ps);
        if (result.vertices.empty())
            result.append_vertex(pa);
        result.append_vertex(pb);
        result.set_shape(result.segment_count() - 1, ps);
        if (d1 <= end)
            break;
    }
    return result;
}

void PathData::reverse()
{
    std::reverse(vertices.begin(), vertices.end());
    if (shapes.empty())
        return;
    // Reversing the list only moves each shape to its segment's new index. Each shape must also be
    // turned round, because its from and to ends have swapped.
    std::reverse(shapes.begin(), shapes.end());
    for (auto& s : shapes)
        s = reversed_shape(s);
}

// Returns at once when there is nothing to split or straighten. The first vertex is put out before
// the loop, and each straight segment then adds only what comes after its own start, so no vertex
// appears twice.
void PathData::densify(double max_segment_length, double max_deviation)
{
    if (segment_count() == 0 || (!has_curves() && max_segment_length <= 0.0))
        return;
    std::vector<Vertex> out;
    out.reserve(vertices.size());
    out.push_back(vertices.front());
    for (std::size_t i = 0; i < segment_count(); ++i) {
        if (i % cancel_check_interval == 0)
            raise_if_cancelled(L"Densifying a shape");
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[i + 1];
        const SegmentShape& s = shape(i);
        if (s.is_curve()) {
            densify_segment(a, b, s, max_deviation, out);
            continue;
        }
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (max_segment_length > 0.0 && length > max_segment_length) {
            // A length of 10 with a maximum of 3 gives ceil(3.33) = 4 pieces of 2.5 each. The cap
            // of a million pieces is applied before the cast, so the count fits an int; beyond it
            // the pieces are longer than the maximum.
            const auto pieces = static_cast<int>(std::min(std::ceil(length / max_segment_length), 1e6));
            for (int k = 1; k < pieces; ++k)
                out.push_back(segment_point(a, b, s, double(k) / pieces));
        }
        out.push_back(b);
    }
    vertices = std::move(out);
    shapes.clear();
}

PathData PathData::straightened(double max_deviation) const
{
    if (!has_curves()) {
        PathData copy;
        copy.vertices = vertices;
        return copy;
    }
    PathData copy = *this;
    // A maximum length of 0 leaves the straight segments unsplit.
    copy.densify(0.0, max_deviation);
    return copy;
}

// Each vertex is compared with the last one kept, not with its neighbour, so a whole run at one
// place shrinks to its first vertex. The shape of a dropped segment goes with it, which keeps one
// shape per remaining segment.
bool PathData::drop_repeated_vertices()
{
    if (vertices.size() < 2)
        return false;
    std::vector<Vertex> kept;
    std::vector<SegmentShape> kept_shapes;
    kept.reserve(vertices.size());
    kept.push_back(vertices.front());
    bool dropped = false;
    for (std::size_t i = 0; i < segment_count(); ++i) {
        const SegmentShape& s = shape(i);
        // A full circle starts and ends at one place and stays.
        const bool degenerate = vertices[i + 1].same_xy(kept.back()) &&
            (!s.is_curve() || geometry::segment_length(kept.back(), vertices[i + 1], s) == 0.0);
        if (degenerate) {
            dropped = true;
            continue;
        }
        kept.push_back(vertices[i + 1]);
        if (!shapes.empty())
            kept_shapes.push_back(s);
    }
    if (dropped) {
        vertices = std::move(kept);
        shapes = std::move(kept_shapes);
    }
    return dropped;
}

bool PathData::has_repeated_vertices() const
{
    if (shapes.empty()) {
        for (std::size_t i = 1; i < vertices.size(); ++i)
            if (vertices[i].same_xy(vertices[i - 1]))
                return true;
        return false;
    }
    // A curve whose ends coincide is not counted, since a full circle looks the same.
    for (std::size_t i = 0; i < segment_count(); ++i)
        if (vertices[i].same_xy(vertices[i + 1]) && !shape(i).is_curve())
            return true;
    return false;
}

void PathData::smooth()
{
    const std::size_t n = vertices.size();
    if (n < 3)
        return;
    // Straight paths are smoothed over their own vertices: a copy of a
    // line of millions of vertices costs seconds and its memory again.
    PathData straight;
    if (has_curves())
        straight = straightened(default_deviation([this] {
            Bounds b;
            add_to(b);
            return b;
        }()));
    const PathData& source = has_curves() ? straight : *this;
    const auto& p = source.vertices;
    const std::size_t count = p.size();
    // A ring needs three distinct corners and the closing vertex before its neighbours may wrap.
    const bool closed = source.is_closed() && count > 3;
    // Neighbours of vertex i, wrapping over the closing vertex of a ring.
    auto previous = [&](std::size_t i) -> const Vertex& {
        if (i > 0)
            return p[i - 1];
        // The closing vertex repeats vertex 0, so the true neighbour is the one before it. An open
        // path has no neighbour here and uses its end vertex instead.
        return closed ? p[count - 2] : p[0];
    };
    auto next = [&](std::size_t i) -> const Vertex& {
        if (i + 1 < count)
            return p[i + 1];
        return closed ? p[1] : p[count - 1];
    };
    // The shapes are filled as they are made, so that the cancel checks
    // also cover the filling of their memory.
    std::vector<SegmentShape> made;
    made.reserve(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (i % cancel_check_interval == 0)
            raise_if_cancelled(L"Smoothing a shape");
        SegmentShape& s = made.emplace_back();
        const Vertex& a = p[i];
        const Vertex& b = p[i + 1];
        // The segment keeps its default shape but still has its entry, so that the list stays in
        // step with the vertices.
        if (a.same_xy(b))
            continue;
        const Vertex& before = previous(i);
        const Vertex& after = next(i + 1);
        s.kind = SegmentKind::bezier;
        // The tangent at a vertex follows the line between its two neighbours, and both adjoining
        // curves use it, so they meet without a corner. With before (0, 0), a (6, 0) and b (12,
        // 6), the first control point is (6 + 12 / 6, 0 + 6 / 6) = (8, 1).
        s.cx = a.x + (b.x - before.x) / 6.0;
        s.cy = a.y + (b.y - before.y) / 6.0;
        s.c2x = b.x - (after.x - a.x) / 6.0;
        s.c2y = b.y - (after.y - a.y) / 6.0;
    }
    // This must come before the shapes are replaced: has_curves() would then answer for the new
    // curves, and a straight path would have its vertices overwritten by the empty list.
    if (has_curves())
        vertices = std::move(straight.vertices);
    shapes = std::move(made);
}

double PathData::signed_area() const
{
    if (segment_count() == 0)
        return 0.0;
    // Measuring from the first vertex keeps the products small, so large map coordinates do not
    // use up the digits of the result.
    const double ox = vertices.front().x, oy = vertices.front().y;
    double area = 0.0;
    if (shapes.empty()) {
        // All straight: the chords alone, without asking each segment's shape.
        for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
            const double x0 = vertices[i].x - ox, y0 = vertices[i].y - oy;
            const double x1 = vertices[i + 1].x - ox, y1 = vertices[i + 1].y - oy;
            area += 0.5 * (x0 * y1 - x1 * y0);
        }
    } else {
        for (std::size_t i = 0; i < segment_count(); ++i)
            area += segment_area(vertices[i], vertices[i + 1], shape(i), ox, oy);
    }
    // An open path counts as if a straight line joined its ends.
    if (!is_closed())
        area += segment_area(vertices.back(), vertices.front(), straight_segment, ox, oy);
    return area;
}

// The vertices alone are not enough for curves: a half circle from (1, 0) to (-1, 0) reaches y = 1
// or y = -1, where it has no vertex.
void PathData::add_to(Bounds& bounds) const
{
    for (const Vertex& v : vertices)
        bounds.add(v);
    if (!has_curves())
        return;
    std::vector<Vertex> points;
    for (std::size_t i = 0; i < segment_count(); ++i) {
        const SegmentShape& s = shape(i);
        if (!s.is_curve())
            continue;
        points.clear();
        segment_extremes(vertices[i], vertices[i + 1], s, points);
        for (const Vertex& v : points)
            bounds.add(v);
    }
}

double default_deviation(const Bounds& bounds)
{
    // Bounds of 300 by 400 have a diagonal of 500 and give a deviation of 0.5.
    return bounds.diagonal() / 1000.0;
}

}  // namespace geometry
