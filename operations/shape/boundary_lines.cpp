#include "operations/shape/boundary_lines.h"

#include <algorithm>
#include <limits>

#include <geos_c.h>

#include "platform/geometry/geos_context.h"

namespace {

using Segment = LineSegment;

bool by_left_edge(const Segment& s, const Segment& t)
{
    return s.box.min_x < t.box.min_x;
}

// The segments of `lines` whose boxes meet `area`, by their boxes' left edge.
void segments_within(const BoundaryLines& lines, const Box& area, std::vector<Segment>& result)
{
    result.clear();
    std::uint32_t begin = 0;
    for (std::uint32_t end : lines.path_ends) {
        for (std::uint32_t i = begin; i + 1 < end; ++i) {
            const XY& a = lines.points[i];
            const XY& b = lines.points[i + 1];
            const Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            if (box.intersects(area))
                result.push_back({box, a, b, i});
        }
        begin = end;
    }
    std::sort(result.begin(), result.end(), by_left_edge);
}

// The orientation of p to the line through a and b as GEOS's overlays see
// it: 1 left, -1 right, 0 on the line. Its own floating-point filter first
// (the same bound, so the same answers), its exact test when in doubt.
int orientation(const XY& a, const XY& b, const XY& p)
{
    const double left = (a.x - p.x) * (b.y - p.y);
    const double right = (a.y - p.y) * (b.x - p.x);
    const double det = left - right;
    double sum = 0.0;
    if (left > 0.0) {
        if (right <= 0.0)
            return (det > 0.0) - (det < 0.0);
        sum = left + right;
    } else if (left < 0.0) {
        if (right >= 0.0)
            return (det > 0.0) - (det < 0.0);
        sum = -left - right;
    } else {
        return (det > 0.0) - (det < 0.0);
    }
    constexpr double safe_epsilon = 1e-15;
    const double bound = safe_epsilon * sum;
    if (det >= bound || -det >= bound)
        return (det > 0.0) - (det < 0.0);
    const int index = GEOSOrientationIndex_r(geometry::geos_context(), a.x, a.y, b.x, b.y, p.x, p.y);
    return index == 2 ? 0 : index;
}

int sign(double value)
{
    return (value > 0) - (value < 0);
}

// Where two collinear segments with a common end point leave it.
bool leave_in_opposite_directions(const XY& common, const XY& s_end, const XY& t_end)
{
    if (s_end.x != common.x || t_end.x != common.x)
        return sign(s_end.x - common.x) * sign(t_end.x - common.x) < 0;
    return sign(s_end.y - common.y) * sign(t_end.y - common.y) < 0;
}

enum class Contact { none, same_segment, irregular };

Contact contact_of(const Segment& s, const Segment& t)
{
    if ((s.from == t.from && s.to == t.to) || (s.from == t.to && s.to == t.from))
        return Contact::same_segment;
    if (s.from == s.to || t.from == t.to)
        return Contact::irregular;
    const int o1 = orientation(s.from, s.to, t.from);
    const int o2 = orientation(s.from, s.to, t.to);
    if (o1 == 0 && o2 == 0) {
        // On one line with meeting boxes they share at least a point; only a
        // common end with the segments going apart is a vertex contact.
        if (s.from == t.from)
            return leave_in_opposite_directions(s.from, s.to, t.to) ? Contact::none : Contact::irregular;
        if (s.from == t.to)
            return leave_in_opposite_directions(s.from, s.to, t.from) ? Contact::none : Contact::irregular;
        if (s.to == t.from)
            return leave_in_opposite_directions(s.to, s.from, t.to) ? Contact::none : Contact::irregular;
        if (s.to == t.to)
            return leave_in_opposite_directions(s.to, s.from, t.from) ? Contact::none : Contact::irregular;
        return Contact::irregular;
    }
    if (o1 * o2 > 0)
        return Contact::none;
    const int o3 = orientation(t.from, t.to, s.from);
    const int o4 = orientation(t.from, t.to, s.to);
    if (o3 * o4 > 0)
        return Contact::none;
    // They meet in one point: fine when it is a common vertex.
    const bool common_end = s.from == t.from || s.from == t.to || s.to == t.from || s.to == t.to;
    return common_end ? Contact::none : Contact::irregular;
}

}  // namespace

bool match_shared_segments(const BoundaryLines& own, const BoundaryLines& other, std::vector<std::uint32_t>& shared)
{
    SharedSegmentMatcher matcher;
    matcher.reset(own);
    return matcher.match(other, shared);
}

void SharedSegmentMatcher::reset(const BoundaryLines& own)
{
    own_ = own;
    constexpr double inf = std::numeric_limits<double>::infinity();
    segments_within(own, Box{-inf, -inf, inf, inf}, own_segments_);
}

bool SharedSegmentMatcher::match(const BoundaryLines& other, std::vector<std::uint32_t>& shared)
{
    if (!own_.box.intersects(other.box))
        return true;
    // The same segments as segments_within(own_, other.box) finds, in an
    // order by left edge too.
    mine_.clear();
    for (const Segment& s : own_segments_)
        if (s.box.intersects(other.box))
            mine_.push_back(s);
    segments_within(other, own_.box, theirs_);
    const std::vector<Segment>& mine = mine_;
    const std::vector<Segment>& theirs = theirs_;
    if (mine.empty() || theirs.empty())
        return true;
    double widest = 0.0;
    for (const Segment& t : theirs)
        widest = std::max(widest, t.box.max_x - t.box.min_x);

    const std::size_t first_new = shared.size();
    for (const Segment& s : mine) {
        // Their segments starting left of s.min_x - widest end before s.
        auto t = std::lower_bound(theirs.begin(), theirs.end(), s.box.min_x - widest,
                                  [](const Segment& segment, double x) { return segment.box.min_x < x; });
        bool is_shared = false;
        for (; t != theirs.end() && t->box.min_x <= s.box.max_x; ++t) {
            if (!s.box.intersects(t->box))
                continue;
            switch (contact_of(s, *t)) {
            case Contact::none: break;
            case Contact::same_segment: is_shared = true; break;
            case Contact::irregular: return false;
            }
        }
        if (is_shared)
            shared.push_back(s.id);
    }
    std::sort(shared.begin() + static_cast<std::ptrdiff_t>(first_new), shared.end());
    shared.erase(std::unique(shared.begin() + static_cast<std::ptrdiff_t>(first_new), shared.end()), shared.end());
    return true;
}

Box box_of(std::span<const XY> points)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    Box box{inf, inf, -inf, -inf};
    for (const XY& p : points) {
        box.min_x = std::min(box.min_x, p.x);
        box.min_y = std::min(box.min_y, p.y);
        box.max_x = std::max(box.max_x, p.x);
        box.max_y = std::max(box.max_y, p.y);
    }
    return box;
}
