/*
 * Builds a Thiessen cell by brute force, as a yardstick for the real builder. Sites are first
 * marked as distinct or repeated; the ring of a cell then starts as the rectangle and is cut by
 * the bisector towards each other distinct site. Each cut keeps the ring closed and its direction
 * unchanged, which the next cut relies on. The marking has to run before the rings are asked for,
 * because the unique flags decide which sites cut.
 */
#include "tests/operations/surface/thiessen_reference.h"

#include <cmath>
#include <optional>

namespace velkor::test {
namespace {

constexpr double epsilon = 1e-13;

// Extended precision: the line forms square the coordinates, and the
// reference should not be the less exact side of a comparison.
using real = long double;

struct Line {
    real a, b, c;  // a x + b y + c = 0
};

bool sites_equal(const ThiessenSite& p, const ThiessenSite& q)
{
    return std::fabs(p.x - q.x) < epsilon && std::fabs(p.y - q.y) < epsilon && std::fabs(p.z - q.z) < epsilon;
}

// The bisector is negative on the neighbour's side. A vertex exactly on it gives 0 and is kept.
bool on_neighbour_side(const PlaneVertex& p, const Line& line)
{
    return line.a * p.x + line.b * p.y + line.c < 0;
}

// For own (0,0) and neighbour (10,0) this is -20x + 100: positive at own, negative at the
// neighbour, zero at x = 5. Swapping the arguments would keep the wrong half. Sites differing only
// in Z give zeros throughout, which cut nothing.
Line bisector_line(const ThiessenSite& own, const ThiessenSite& neighbour)
{
    const real nx = neighbour.x, ny = neighbour.y, sx = own.x, sy = own.y;
    return {2 * (sx - nx), 2 * (sy - ny), nx * nx + ny * ny - sx * sx - sy * sy};
}

Line line_through(const PlaneVertex& p, const PlaneVertex& q)
{
    const real px = p.x, py = p.y, qx = q.x, qy = q.y;
    return {qy - py, px - qx, (qx - px) * py + px * (py - qy)};
}

std::optional<PlaneVertex> intersect_lines(const Line& l1, const Line& l2)
{
    // Cramer's rule. The negated comparison also turns away a NaN determinant.
    const real det = l1.a * l2.b - l1.b * l2.a;
    if (!(std::fabs(det) > epsilon))
        return std::nullopt;
    return PlaneVertex{double((l1.b * l2.c - l2.b * l1.c) / det), double((l1.c * l2.a - l2.c * l1.a) / det)};
}

// One half-plane cut of the closed convex ring: rotate so that it starts
// with a kept vertex, then replace the run of cut vertices by the two
// crossing points.
void clip_by_bisector(std::vector<PlaneVertex>& ring, const ThiessenSite& neighbour, const ThiessenSite& own)
{
    // Work happens on a copy, so the early returns leave the ring as it was.
    std::vector<PlaneVertex> list = ring;
    list.back() = list.front();
    if (sites_equal(neighbour, own))
        return;
    const Line bisector = bisector_line(own, neighbour);
    auto cut = [&](std::size_t i) { return on_neighbour_side(list[i], bisector); };

    const std::size_t closing = list.size() - 1;
    std::size_t first_kept = 0;
    while (first_kept < closing && cut(first_kept))
        ++first_kept;
    if (first_kept < closing && first_kept > 0) {
        std::vector<PlaneVertex> rotated(list.begin() + first_kept, list.begin() + closing);
        rotated.insert(rotated.end(), list.begin(), list.begin() + first_kept);
        rotated.push_back(rotated.front());
        list = rotated;
    }

    std::size_t n1 = 0;
    while (n1 < closing && !cut(n1))
        ++n1;
    // Either no vertex is cut or all are; in both cases the ring stays unchanged.
    if (n1 == closing || n1 == 0)
        return;
    std::size_t n2 = n1;
    while (n2 < closing && cut(n2))
        ++n2;

    // When the run of cut vertices reaches the end, n2 equals closing and list[n2] is the repeated
    // first vertex, so the last edge is still handled.
    const PlaneVertex& p1 = list[n1 - 1];
    const PlaneVertex& m2 = list[n2 - 1];
    const PlaneVertex x1 = intersect_lines(line_through(p1, list[n1]), bisector).value_or(list[n1]);
    const PlaneVertex x2 = intersect_lines(line_through(m2, list[n2]), bisector).value_or(m2);

    // Rectangle 0..10 cut between (0,0) and (10,0): n1 = 1, n2 = 3, crossings (5,0) and (5,10),
    // giving (0,0), (5,0), (5,10), (0,10), (0,0).
    std::vector<PlaneVertex> rebuilt(list.begin(), list.begin() + n1);
    rebuilt.push_back(x1);
    rebuilt.push_back(x2);
    rebuilt.insert(rebuilt.end(), list.begin() + n2, list.begin() + closing);
    rebuilt.push_back(rebuilt.front());
    ring = rebuilt;
}

}  // namespace

void reference_mark_repeats(std::vector<ThiessenSite>& sites)
{
    for (std::size_t i = 0; i < sites.size(); ++i) {
        sites[i].unique = 1;
        // Testing before decrementing ends the unsigned count at 0, and skips the loop for the
        // first site.
        for (std::size_t j = i; j-- > 0;)
            if (sites_equal(sites[i], sites[j])) {
                sites[i].unique = 0;
                break;
            }
    }
}

std::vector<PlaneVertex> reference_thiessen_ring(const std::vector<ThiessenSite>& sites, const ReferenceRectangle& r,
                                                 std::size_t index)
{
    if (sites.empty() || index >= sites.size() || r.xmin >= r.xmax || r.ymin >= r.ymax)
        return {};
    std::vector<PlaneVertex> ring{
        {r.xmin, r.ymin}, {r.xmax, r.ymin}, {r.xmax, r.ymax}, {r.xmin, r.ymax}, {r.xmin, r.ymin}};
    // A repeat would cut along the same bisector as its first occurrence. A repeated site itself
    // gets the cell of its original, since equal sites do not cut each other.
    for (std::size_t j = 0; j < sites.size(); ++j)
        if (j != index && sites[j].unique)
            clip_by_bisector(ring, sites[j], sites[index]);
    return ring;
}

}  // namespace velkor::test
