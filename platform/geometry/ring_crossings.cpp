#include "platform/geometry/ring_crossings.h"

#include <algorithm>
#include <cmath>

namespace geometry {
namespace {

// A segment is its first vertex; the next one in the ring ends it.
struct Segment {
    const Vertex* a;
    double xmin;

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

// The insides of the two cross at one point. Touching ends and shared
// stretches make no new nodes to speak of and are left out: parts of
// a parcel map that share their edges are a common repair.
bool cross(const Segment& s, const Segment& t)
{
    const Vertex &p = *s.a, &q = s.b(), &r = *t.a, &u = t.b();
    return sign(side(p, q, r)) * sign(side(p, q, u)) < 0 && sign(side(r, u, p)) * sign(side(r, u, q)) < 0;
}

std::vector<Segment> segments_of(const RingList& rings)
{
    std::vector<Segment> segments;
    std::size_t total = 0;
    for (const PathData* ring : rings)
        total += ring->vertices.size();
    segments.reserve(total);
    for (const PathData* ring : rings) {
        const auto& v = ring->vertices;
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            segments.push_back({&v[i], std::min(v[i].x, v[i + 1].x)});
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
            if (t->ymax() < ymin || ymax < t->ymin() || !cross(s, *t))
                continue;
            if (++found > stop_after)
                return found;
        }
        open.push_back(&s);
    }
    return found;
}

}  // namespace geometry
