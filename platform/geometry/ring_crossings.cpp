#include "platform/geometry/ring_crossings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace geometry {
namespace {

// A segment is its first vertex; the next one in the ring ends it.
struct Segment {
    const Vertex* a;
    double xmin;
    // The ring and the place in it, to tell neighbours apart.
    std::uint32_t ring;
    std::uint32_t index;

    const Vertex& b() const { return a[1]; }
    double xmax() const { return std::max(a->x, a[1].x); }
    double ymin() const { return std::min(a->y, a[1].y); }
    double ymax() const { return std::max(a->y, a[1].y); }
};

double side(const Vertex& p, const Vertex& q, const Vertex& r)
{
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

int sign(double value)
{
    return (value > 0.0) - (value < 0.0);
}

bool on_segment(const Vertex& p, const Vertex& q, const Vertex& r)
{
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
        r.y <= std::max(p.y, q.y);
}

bool meet(const Segment& s, const Segment& t)
{
    const Vertex &p = *s.a, &q = s.b(), &r = *t.a, &u = t.b();
    const int d1 = sign(side(p, q, r));
    const int d2 = sign(side(p, q, u));
    const int d3 = sign(side(r, u, p));
    const int d4 = sign(side(r, u, q));
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    return (d1 == 0 && on_segment(p, q, r)) || (d2 == 0 && on_segment(p, q, u)) || (d3 == 0 && on_segment(r, u, p)) ||
        (d4 == 0 && on_segment(r, u, q));
}

bool neighbours(const Segment& s, const Segment& t, const RingList& rings)
{
    if (s.ring != t.ring)
        return false;
    const std::size_t gap = s.index > t.index ? s.index - t.index : t.index - s.index;
    return gap <= 1 || gap + 2 == rings[s.ring]->vertices.size();
}

std::vector<Segment> segments_of(const RingList& rings)
{
    std::vector<Segment> segments;
    std::size_t total = 0;
    for (const PathData* ring : rings)
        total += ring->vertices.size();
    segments.reserve(total);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto& v = rings[r]->vertices;
        const std::size_t count = v.size() < 2 ? 0 : v.size() - 1;
        for (std::size_t i = 0; i < count; ++i)
            segments.push_back({&v[i], std::min(v[i].x, v[i + 1].x), static_cast<std::uint32_t>(r),
                                static_cast<std::uint32_t>(i)});
    }
    return segments;
}

}  // namespace

std::size_t count_ring_crossings(const RingList& rings, std::size_t stop_after)
{
    std::vector<Segment> segments = segments_of(rings);
    std::sort(segments.begin(), segments.end(),
              [](const Segment& s, const Segment& t) { return s.xmin < t.xmin; });
    // A sweep from west to east: each segment is tested against those
    // still open where it starts.
    std::vector<const Segment*> open;
    std::size_t found = 0;
    for (const Segment& s : segments) {
        std::erase_if(open, [&s](const Segment* t) { return t->xmax() < s.xmin; });
        const double ymin = s.ymin(), ymax = s.ymax();
        for (const Segment* t : open) {
            if (t->ymax() < ymin || ymax < t->ymin() || neighbours(s, *t, rings) || !meet(s, *t))
                continue;
            if (++found > stop_after)
                return found;
        }
        open.push_back(&s);
    }
    return found;
}

}  // namespace geometry
