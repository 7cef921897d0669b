/*
 * Sorts the rings of a polygon into groups of one exterior ring and its holes. group_rings picks
 * the method: ring order and orientation when signs and boxes agree with that layout, otherwise a
 * pairwise search for each ring's parent. The point tests take edges as straight lines between
 * vertices. Results are indexes into the caller's list, which must stay as it is for them to keep
 * their meaning.
 */
#include "platform/geometry/ring_grouping.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace geometry {

namespace {

bool on_segment(const Vertex& a, const Vertex& b, double x, double y)
{
    // The cross product is zero only for a point on the endless line through a and b; the box test
    // below then limits it to the stretch between them. The comparison is exact, without a
    // tolerance.
    const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    if (cross != 0.0)
        return false;
    return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
}

bool on_boundary(const PathData& ring, double x, double y)
{
    const auto& v = ring.vertices;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (on_segment(v[i], v[i + 1], x, y))
            return true;
    // The edge from last to first vertex matters for a ring that does not repeat its first vertex.
    // In a closed ring it shrinks to one point and changes nothing.
    return !v.empty() && on_segment(v.back(), v.front(), x, y);
}

// Whether `inner` lies inside `outer`, judged at a vertex of `inner` that is
// not on the boundary of `outer` (rings of a valid polygon may touch).
bool ring_inside(const PathData& inner, const PathData& outer, const Bounds& outer_bounds)
{
    for (const Vertex& v : inner.vertices) {
        // One vertex outside the box of the outer ring settles the answer without walking its
        // edges.
        if (v.x < outer_bounds.xmin || v.x > outer_bounds.xmax || v.y < outer_bounds.ymin || v.y > outer_bounds.ymax)
            return false;
        if (!on_boundary(outer, v.x, v.y))
            return point_in_ring(outer, v.x, v.y);
    }
    // Every vertex on the other's boundary: judge by the midpoint of an edge.
    const auto& v = inner.vertices;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const double x = (v[i].x + v[i + 1].x) / 2, y = (v[i].y + v[i + 1].y) / 2;
        if (!on_boundary(outer, x, y))
            return point_in_ring(outer, x, y);
    }
    // With every vertex and midpoint on the boundary, the ring counts as not inside.
    return false;
}

}  // namespace

bool point_in_ring(const PathData& ring, double x, double y)
{
    const auto& v = ring.vertices;
    const std::size_t n = v.size();
    if (n < 3)
        return false;
    bool inside = false;
    // Casts a ray towards greater x and flips at each edge it meets. Comparing with > on both ends
    // counts a shared vertex once and skips level edges, so the division never meets zero. For the
    // square (0,0) to (4,4) and the point (1,2), only the edge at x = 4 flips, giving inside.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        if (((v[i].y > y) != (v[j].y > y)) && (x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return inside;
}

std::vector<std::vector<std::size_t>> group_rings_by_nesting(const RingList& rings)
{
    const std::size_t n = rings.size();
    std::vector<double> areas(n);
    std::vector<Bounds> bounds(n);
    for (std::size_t i = 0; i < n; ++i) {
        areas[i] = std::abs(rings[i]->signed_area());
        rings[i]->add_to(bounds[i]);
    }
    // Larger rings first: a ring's parent is the smallest larger ring holding
    // it, so it is known before the ring is placed.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return areas[a] > areas[b]; });
    std::vector<long> parent(n, -1);
    std::vector<int> depth(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t ring = order[k];
        // Walks back from the next larger ring to the largest, so the first one that holds this
        // ring is its direct parent. Three nested rings of areas 100, 50 and 10 get depths 0, 1
        // and 2, and so the groups {0, 1} and {2}.
        for (std::size_t j = k; j-- > 0;) {
            const std::size_t candidate = order[j];
            if (ring_inside(*rings[ring], *rings[candidate], bounds[candidate])) {
                parent[ring] = static_cast<long>(candidate);
                depth[ring] = depth[candidate] + 1;
                break;
            }
        }
    }
    std::vector<std::vector<std::size_t>> groups;
    std::vector<long> group_of(n, -1);
    for (std::size_t ring = 0; ring < n; ++ring)
        if (depth[ring] % 2 == 0) {
            group_of[ring] = static_cast<long>(groups.size());
            groups.push_back({ring});
        }
    // Holes need a second pass because a hole may come before its exterior ring in the list. Its
    // parent has an even depth, so by now it has a group.
    for (std::size_t ring = 0; ring < n; ++ring)
        if (depth[ring] % 2 == 1)
            groups[group_of[parent[ring]]].push_back(ring);
    return groups;
}

std::vector<std::vector<std::size_t>> group_rings_in_order(const RingList& rings)
{
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // A ring of zero area joins the group before it, as a hole does.
        if (groups.empty() || rings[i]->signed_area() < 0.0)
            groups.push_back({i});
        else
            groups.back().push_back(i);
    }
    return groups;
}

std::vector<std::vector<std::size_t>> group_rings(const RingList& rings)
{
    if (rings.size() == 1)
        return {{0}};
    // An empty list goes to the nesting method, which returns no groups.
    bool in_order = !rings.empty() && rings.front()->signed_area() < 0.0;
    Bounds exterior;
    for (std::size_t i = 0; in_order && i < rings.size(); ++i) {
        Bounds ring;
        rings[i]->add_to(ring);
        if (rings[i]->signed_area() < 0.0)
            exterior = ring;
        else
            in_order = ring.xmin >= exterior.xmin && ring.xmax <= exterior.xmax && ring.ymin >= exterior.ymin &&
                ring.ymax <= exterior.ymax;
    }
    return in_order ? group_rings_in_order(rings) : group_rings_by_nesting(rings);
}

}  // namespace geometry
