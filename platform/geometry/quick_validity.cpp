#include "platform/geometry/quick_validity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace geometry {

namespace {

// Rings with up to this many segments are checked pair by pair; longer ones
// by a sweep over their segments in order of X.
constexpr std::size_t small_ring_segments = 32;
// Pairs of segments the sweep may look at per segment before it gives up (a
// ring winding back and forth over the same X range).
constexpr std::size_t sweep_pairs_per_segment = 32;
// Shapes of up to this many paths have their boxes compared pair by pair.
constexpr std::size_t few_paths = 8;

// GEOS takes the sign of its rounded determinant once that exceeds 1e-15 of
// the sum of the two products. Asking four times as much makes sure GEOS's
// filter answers too, with the same sign, and that the sign is right: the
// rounding error of the determinant stays below 3.4e-16 of that sum.
constexpr double sure_ratio = 4e-15;
// The error bound holds for normal numbers; products outside this range may
// have lost bits to underflow or may overflow when added.
constexpr double smallest_trusted_product = 0x1p-960;
constexpr double largest_trusted_product = 0x1p1000;

struct Box {
    double xmin, ymin, xmax, ymax;
};

Box box_of(const Vertex& a, const Vertex& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Boxes sharing no point, not even on their edges.
bool boxes_apart(const Box& a, const Box& b)
{
    return a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax;
}

bool box_holds(const Box& box, const Vertex& p)
{
    return p.x >= box.xmin && p.x <= box.xmax && p.y >= box.ymin && p.y <= box.ymax;
}

bool trusted_product(double u, double v, double product)
{
    if (u == 0.0 || v == 0.0)
        return true;
    const double size = std::abs(product);
    return size >= smallest_trusted_product && size <= largest_trusted_product;
}

// The side of the line a->b that c lies on: +1 left, -1 right; 0 when c is
// on the line or when rounding could have turned the sign. Computed as GEOS
// computes it, relative to c.
int sure_side(const Vertex& a, const Vertex& b, const Vertex& c)
{
    const double ax = a.x - c.x, ay = a.y - c.y;
    const double bx = b.x - c.x, by = b.y - c.y;
    const double left = ax * by;
    const double right = ay * bx;
    if (!trusted_product(ax, by, left) || !trusted_product(ay, bx, right))
        return 0;
    const double det = left - right;
    // Products of opposite signs (or a zero one): the rounded signs are exact
    // and so is the sign of their difference.
    const bool same_signs = (left > 0.0 && right > 0.0) || (left < 0.0 && right < 0.0);
    if (same_signs && std::abs(det) < sure_ratio * (std::abs(left) + std::abs(right)))
        return 0;
    return (det > 0.0) - (det < 0.0);
}

// Segments p0->p1 and q0->q1 that do not follow each other in their ring
// have no point in common: their boxes are apart, or one segment lies wholly
// on one side of the other's line. GEOS's segment intersection stops at
// either fact before anything else, whichever segment it takes first.
// The boxes are those of the two segments.
bool segments_apart(const Box& p_box, const Box& q_box, const Vertex& p0, const Vertex& p1, const Vertex& q0,
                    const Vertex& q1)
{
    if (boxes_apart(p_box, q_box))
        return true;
    const int q0_side = sure_side(p0, p1, q0);
    if (q0_side != 0 && q0_side == sure_side(p0, p1, q1))
        return true;
    const int p0_side = sure_side(q0, q1, p0);
    return p0_side != 0 && p0_side == sure_side(q0, q1, p1);
}

bool segments_apart(const Vertex& p0, const Vertex& p1, const Vertex& q0, const Vertex& q1)
{
    return segments_apart(box_of(p0, p1), box_of(q0, q1), p0, p1, q0, q1);
}

// Segments a->b and b->c meet at b only: they turn there, or each misses
// the other's box but for b, so they cannot fold back over each other even
// when the three points fall on one line (where GEOS judges the overlap of
// collinear segments by the same box tests).
// ab and bc are the boxes of the two segments.
bool clean_corner(const Box& ab, const Box& bc, const Vertex& a, const Vertex& b, const Vertex& c)
{
    if (!box_holds(ab, c) && !box_holds(bc, a))
        return true;
    return sure_side(a, b, c) != 0 || sure_side(b, c, a) != 0;
}

bool clean_corner(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return clean_corner(box_of(a, b), box_of(b, c), a, b, c);
}

// Segments i < j of a path of `segments` segments follow each other; in a
// ring the last also comes before the first.
bool adjacent(std::size_t i, std::size_t j, std::size_t segments, bool closed)
{
    return j == i + 1 || (closed && i == 0 && j + 1 == segments);
}

// Segments of an open path that do not follow each other keep apart.
bool apart_open_segments_small(const std::vector<Vertex>& v, std::size_t segments)
{
    for (std::size_t i = 0; i + 1 < segments; ++i)
        for (std::size_t j = i + 2; j < segments; ++j)
            if (!segments_apart(v[i], v[i + 1], v[j], v[j + 1]))
                return false;
    return true;
}

// The same for a ring of many segments, by a sweep in order of X.
bool apart_ring_segments_large(const std::vector<Vertex>& v, std::size_t segments)
{
    if (segments > std::numeric_limits<std::uint32_t>::max())
        return false;
    std::vector<Box> boxes(segments);
    for (std::size_t i = 0; i < segments; ++i)
        boxes[i] = box_of(v[i], v[i + 1]);
    std::vector<std::uint32_t> order(segments);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return boxes[a].xmin < boxes[b].xmin; });
    std::size_t budget = sweep_pairs_per_segment * segments;
    for (std::size_t k = 0; k < segments; ++k) {
        const std::size_t i = order[k];
        for (std::size_t m = k + 1; m < segments && boxes[order[m]].xmin <= boxes[i].xmax; ++m) {
            if (budget-- == 0)
                return false;
            const std::size_t j = order[m];
            if (adjacent(std::min(i, j), std::max(i, j), segments, true))
                continue;
            if (!segments_apart(v[i], v[i + 1], v[j], v[j + 1]))
                return false;
        }
    }
    return true;
}

// Finite X and Y, no vertex repeated in a row, and the box of the vertices:
// one pass, since most rings are short and this runs for every one. With
// an area to fill, also the sum PathData::signed_area makes of straight
// segments, term by term in the same order.
bool finite_without_repeats(const std::vector<Vertex>& v, Box& box, double* area = nullptr)
{
    const double x0 = v.front().x, y0 = v.front().y;
    if (!std::isfinite(x0) || !std::isfinite(y0))
        return false;
    box = {x0, y0, x0, y0};
    double sum = 0.0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const double x = v[i].x, y = v[i].y;
        if (!std::isfinite(x) || !std::isfinite(y) || (x == v[i - 1].x && y == v[i - 1].y))
            return false;
        box.xmin = std::min(box.xmin, x);
        box.ymin = std::min(box.ymin, y);
        box.xmax = std::max(box.xmax, x);
        box.ymax = std::max(box.ymax, y);
        if (area) {
            const double xa = v[i - 1].x - x0, ya = v[i - 1].y - y0;
            const double xb = x - x0, yb = y - y0;
            sum += 0.5 * (xa * yb - xb * ya);
        }
    }
    if (area)
        *area = sum;
    return true;
}

bool straight(const PathData& path)
{
    return path.shapes.empty() || !path.has_curves();
}

// Closed, straight, at least four vertices, finite X and Y, no vertex
// repeated in a row; with its box.
bool plain_closed_ring(const PathData& ring, Box& box)
{
    const auto& v = ring.vertices;
    return v.size() >= 4 && v.front().same_xy(v.back()) && straight(ring) && finite_without_repeats(v, box);
}

// The tests of simple_ring for a ring of a few segments, each segment's box
// made once: most rings are of this kind.
bool simple_small_ring(const std::vector<Vertex>& v, std::size_t segments)
{
    std::array<Box, small_ring_segments> boxes;
    for (std::size_t i = 0; i < segments; ++i)
        boxes[i] = box_of(v[i], v[i + 1]);
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t before = i == 0 ? segments - 1 : i - 1;
        if (!clean_corner(boxes[before], boxes[i], v[before], v[i], v[i + 1]))
            return false;
    }
    for (std::size_t i = 0; i + 1 < segments; ++i)
        for (std::size_t j = i + 2; j < segments; ++j)
            if (!adjacent(i, j, segments, true) &&
                !segments_apart(boxes[i], boxes[j], v[i], v[i + 1], v[j], v[j + 1]))
                return false;
    return true;
}

bool simple_ring(const std::vector<Vertex>& v)
{
    const std::size_t segments = v.size() - 1;
    if (segments <= small_ring_segments)
        return simple_small_ring(v, segments);
    for (std::size_t i = 0; i < segments; ++i)
        if (!clean_corner(v[i == 0 ? segments - 1 : i - 1], v[i], v[i + 1]))
            return false;
    return apart_ring_segments_large(v, segments);
}

// Straight, at least two vertices, finite X and Y, no vertex repeated in a
// row, and its ends apart (a closed path is a ring to GEOS).
bool plain_open_path(const PathData& path, Box& box)
{
    const auto& v = path.vertices;
    return v.size() >= 2 && !v.front().same_xy(v.back()) && straight(path) && finite_without_repeats(v, box);
}

// A run of segments of a path whose X only grows (dir 1), only shrinks
// (dir -1), or one segment of constant X (dir 0). Segments of a run that do
// not follow each other have no X in common, so only pairs from different
// runs can meet.
struct Run {
    std::size_t first, last;
    int dir;
    Box box;
};

std::vector<Run> monotone_runs(const std::vector<Vertex>& v)
{
    const auto dir_of = [&](std::size_t s) { return (v[s + 1].x > v[s].x) - (v[s + 1].x < v[s].x); };
    std::vector<Run> runs;
    const std::size_t segments = v.size() - 1;
    for (std::size_t s = 0; s < segments;) {
        const int dir = dir_of(s);
        std::size_t last = s;
        if (dir != 0)
            while (last + 1 < segments && dir_of(last + 1) == dir)
                ++last;
        Box box = box_of(v[s], v[s + 1]);
        for (std::size_t k = s + 1; k <= last; ++k) {
            box.ymin = std::min(box.ymin, v[k + 1].y);
            box.ymax = std::max(box.ymax, v[k + 1].y);
        }
        box.xmin = std::min(v[s].x, v[last + 1].x);
        box.xmax = std::max(v[s].x, v[last + 1].x);
        runs.push_back({s, last, dir, box});
        s = last + 1;
    }
    return runs;
}

// The k-th segment of the run in order of growing X.
std::size_t segment_by_x(const Run& run, std::size_t k)
{
    return run.dir >= 0 ? run.first + k : run.last - k;
}

// Pairs of segments, one of each run, whose X ranges meet are apart, unless
// they follow each other; both runs are walked once in order of X.
bool runs_apart(const std::vector<Vertex>& v, const Run& a, const Run& b, std::size_t& budget)
{
    const std::size_t a_count = a.last - a.first + 1, b_count = b.last - b.first + 1;
    // Segments of a before b's box in X are skipped by halving.
    std::size_t first = 0, past = a_count;
    while (first < past) {
        const std::size_t middle = first + (past - first) / 2;
        const std::size_t i = segment_by_x(a, middle);
        if (std::max(v[i].x, v[i + 1].x) < b.box.xmin)
            first = middle + 1;
        else
            past = middle;
    }
    std::size_t from = 0;
    for (std::size_t k = first; k < a_count; ++k) {
        const std::size_t i = segment_by_x(a, k);
        const Box segment = box_of(v[i], v[i + 1]);
        if (segment.xmin > b.box.xmax)
            break;
        if (boxes_apart(segment, b.box))
            continue;
        // Segments of b wholly left of this one are left of every later one too.
        while (from < b_count) {
            const std::size_t j = segment_by_x(b, from);
            if (std::max(v[j].x, v[j + 1].x) >= segment.xmin)
                break;
            ++from;
        }
        for (std::size_t m = from; m < b_count; ++m) {
            const std::size_t j = segment_by_x(b, m);
            if (std::min(v[j].x, v[j + 1].x) > segment.xmax)
                break;
            if (budget-- == 0)
                return false;
            if (j + 1 == i || i + 1 == j)
                continue;
            if (!segments_apart(v[i], v[i + 1], v[j], v[j + 1]))
                return false;
        }
    }
    return true;
}

bool simple_open_path(const std::vector<Vertex>& v)
{
    const std::size_t segments = v.size() - 1;
    for (std::size_t i = 1; i < segments; ++i)
        if (!clean_corner(v[i - 1], v[i], v[i + 1]))
            return false;
    if (segments <= small_ring_segments)
        return apart_open_segments_small(v, segments);
    std::vector<Run> runs = monotone_runs(v);
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.box.xmin < b.box.xmin; });
    std::size_t budget = sweep_pairs_per_segment * segments;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Run& a = runs[k];
        for (std::size_t m = k + 1; m < runs.size() && runs[m].box.xmin <= a.box.xmax; ++m) {
            const Run& b = runs[m];
            if (boxes_apart(a.box, b.box))
                continue;
            if (!runs_apart(v, a, b, budget))
                return false;
        }
    }
    return true;
}

// No two boxes share a point: pair by pair for a few, else a sweep in order
// of X.
bool boxes_pairwise_apart(std::span<Box> boxes)
{
    if (boxes.size() <= few_paths) {
        for (std::size_t k = 0; k < boxes.size(); ++k)
            for (std::size_t m = k + 1; m < boxes.size(); ++m)
                if (!boxes_apart(boxes[k], boxes[m]))
                    return false;
        return true;
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.xmin < b.xmin; });
    for (std::size_t k = 0; k < boxes.size(); ++k)
        for (std::size_t m = k + 1; m < boxes.size() && boxes[m].xmin <= boxes[k].xmax; ++m)
            if (!boxes_apart(boxes[k], boxes[m]))
                return false;
    return true;
}

// Every path plain and simple, and their boxes pairwise apart; path_at(i)
// gives the i-th of count paths.
template <class PathAt, class Plain, class Simple>
bool plain_simple_and_apart(std::size_t count, PathAt path_at, Plain plain, Simple simple)
{
    if (count == 0)
        return false;
    // The boxes of a few paths stay on the stack: no allocation a shape.
    std::array<Box, few_paths> few;
    std::vector<Box> many;
    if (count > few_paths)
        many.resize(count);
    const std::span<Box> boxes = count > few_paths ? std::span<Box>(many) : std::span<Box>(few.data(), count);
    for (std::size_t i = 0; i < count; ++i)
        if (!plain(path_at(i), boxes[i]))
            return false;
    if (count > 1 && !boxes_pairwise_apart(boxes))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!simple(path_at(i).vertices))
            return false;
    return true;
}

}  // namespace

bool provably_valid_shells(std::span<const PathData* const> rings)
{
    return plain_simple_and_apart(
        rings.size(), [rings](std::size_t i) -> const PathData& { return *rings[i]; }, plain_closed_ring, simple_ring);
}

bool provably_simple_lines(std::span<const PathData* const> paths)
{
    return plain_simple_and_apart(
        paths.size(), [paths](std::size_t i) -> const PathData& { return *paths[i]; }, plain_open_path,
        simple_open_path);
}

bool orient_provably_valid_shells(std::vector<PathData>& rings)
{
    // Each ring's area comes from the pass that checks its coordinates.
    std::array<double, few_paths> few_areas;
    std::vector<double> many_areas(rings.size() > few_paths ? rings.size() : 0);
    double* areas = rings.size() > few_paths ? many_areas.data() : few_areas.data();
    const auto plain_with_area = [&rings, areas](const PathData& ring, Box& box) {
        const auto& v = ring.vertices;
        const std::size_t i = static_cast<std::size_t>(&ring - rings.data());  // its place in rings
        if (v.size() < 4 || !v.front().same_xy(v.back()) || !straight(ring))
            return false;
        if (!ring.shapes.empty())
            return finite_without_repeats(v, box) && ((areas[i] = ring.signed_area()), true);
        return finite_without_repeats(v, box, &areas[i]);
    };
    if (!plain_simple_and_apart(
            rings.size(), [&rings](std::size_t i) -> const PathData& { return rings[i]; }, plain_with_area,
            simple_ring))
        return false;
    for (std::size_t i = 0; i < rings.size(); ++i)
        if (areas[i] > 0.0)
            rings[i].reverse();
    return true;
}

}  // namespace geometry
