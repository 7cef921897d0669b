#include "platform/geometry/ring_crossings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <set>
#include <unordered_set>

#include "platform/geometry/geometry_cancel.h"

namespace geometry {
namespace {

// Events between two questions whether the run was cancelled.
constexpr std::size_t check_interval = 4096;

// A segment from its western end to its eastern one (southern first when
// vertical).
struct Segment {
    const Vertex* west;
    const Vertex* east;

    bool vertical() const { return west->x == east->x; }
    double slope() const { return (east->y - west->y) / (east->x - west->x); }
    double y_at(double x) const
    {
        if (x <= west->x)
            return west->y;
        if (x >= east->x)
            return east->y;
        return west->y + (x - west->x) * slope();
    }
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
    const Vertex &p = *s.west, &q = *s.east, &r = *t.west, &u = *t.east;
    return sign(side(p, q, r)) * sign(side(p, q, u)) < 0 && sign(side(r, u, p)) * sign(side(r, u, q)) < 0;
}

double crossing_x(const Segment& s, const Segment& t)
{
    const Vertex &p = *s.west, &q = *s.east, &r = *t.west, &u = *t.east;
    const double along = side(r, u, p) / (side(r, u, p) - side(r, u, q));
    return p.x + along * (q.x - p.x);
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
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            const Vertex *a = &v[i], *b = &v[i + 1];
            // A side without a finite slope has no place along the sweep line.
            if (a->same_xy(*b) || !std::isfinite(a->x) || !std::isfinite(a->y) || !std::isfinite(b->x) ||
                !std::isfinite(b->y) || !std::isfinite(b->x - a->x) || !std::isfinite(b->y - a->y))
                continue;
            if (b->x < a->x || (b->x == a->x && b->y < a->y))
                std::swap(a, b);
            segments.push_back({a, b});
        }
    }
    return segments;
}

// Bentley and Ottmann's sweep from west to east: the segments that meet the
// sweep line are kept in their order along it, and only neighbours in that
// order are tested. Its time grows as (n + k) log n for n segments and k
// crossings, its memory as n + k.
class CrossingSweep {
public:
    CrossingSweep(std::vector<Segment> segments, std::size_t stop_after)
        : segments_(std::move(segments)), stop_after_(stop_after), status_(Below{this}),
          place_(segments_.size(), status_.end()), counted_(0, PairHash{})
    {
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            events_.push({segments_[i].west->x, Event::start, i, i});
            if (!segments_[i].vertical())
                events_.push({segments_[i].east->x, Event::end, i, i});
        }
    }

    std::size_t count()
    {
        for (std::size_t handled = 0; !events_.empty() && found_ <= stop_after_; ++handled) {
            if (handled % check_interval == 0)
                raise_if_cancelled(L"Counting where the rings of a shape cross");
            const Event event = events_.top();
            events_.pop();
            sweep_x_ = std::max(sweep_x_, event.x);
            switch (event.kind) {
            case Event::end: remove(event.a); break;
            case Event::swap: swap_if_crossed(event.a, event.b); break;
            case Event::start:
                if (segments_[event.a].vertical())
                    count_across(event.a);
                else
                    insert(event.a);
                break;
            }
        }
        return found_;
    }

private:
    struct Event {
        // At one X, segments leave before two swap and before new ones come.
        enum Kind { end, swap, start };
        double x;
        Kind kind;
        std::size_t a, b;

        bool operator>(const Event& other) const { return x != other.x ? x > other.x : kind > other.kind; }
    };

    // The segment held at a place changes when two neighbours swap, which
    // keeps the places in order without comparing again.
    struct Slot {
        mutable std::size_t segment;
    };
    struct AtY {
        double y;
    };

    // Order along the sweep line; on it, the steeper segment lies above,
    // as it does just east of the line.
    struct Below {
        using is_transparent = void;
        const CrossingSweep* sweep;

        double y(const Slot& s) const { return sweep->segments_[s.segment].y_at(sweep->sweep_x_); }
        bool operator()(const Slot& s, const Slot& t) const
        {
            const double ys = y(s), yt = y(t);
            if (ys != yt)
                return ys < yt;
            const double slope_s = sweep->segments_[s.segment].slope(), slope_t = sweep->segments_[t.segment].slope();
            if (slope_s != slope_t)
                return slope_s < slope_t;
            return s.segment < t.segment;
        }
        bool operator()(const Slot& s, AtY at) const { return y(s) < at.y; }
        bool operator()(AtY at, const Slot& s) const { return at.y < y(s); }
    };
    using Status = std::set<Slot, Below>;

    struct PairHash {
        std::size_t operator()(const std::pair<std::size_t, std::size_t>& p) const
        {
            return std::hash<std::size_t>()(p.first * 0x9e3779b97f4a7c15ull ^ p.second);
        }
    };

    void insert(std::size_t s)
    {
        const auto [at, inserted] = status_.insert(Slot{s});
        if (!inserted)
            return;
        place_[s] = at;
        if (at != status_.begin())
            test(std::prev(at)->segment, s);
        if (const auto next = std::next(at); next != status_.end())
            test(s, next->segment);
    }

    void remove(std::size_t s)
    {
        const auto at = place_[s];
        if (at == status_.end())
            return;
        const auto next = std::next(at);
        if (at != status_.begin() && next != status_.end())
            test(std::prev(at)->segment, next->segment);
        status_.erase(at);
        place_[s] = status_.end();
    }

    // After two segments cross, the steeper one lies above; a swap found
    // out of date (the two are no longer neighbours, or already in that
    // order) changes nothing.
    void swap_if_crossed(std::size_t a, std::size_t b)
    {
        auto lower = place_[a], upper = place_[b];
        if (lower == status_.end() || upper == status_.end())
            return;
        if (std::next(upper) == lower)
            std::swap(lower, upper);
        if (std::next(lower) != upper)
            return;
        const std::size_t below = lower->segment, above = upper->segment;
        if (segments_[below].slope() <= segments_[above].slope())
            return;
        lower->segment = above;
        upper->segment = below;
        place_[above] = lower;
        place_[below] = upper;
        if (lower != status_.begin())
            test(std::prev(lower)->segment, above);
        if (const auto next = std::next(upper); next != status_.end())
            test(below, next->segment);
    }

    // A vertical segment is crossed by the segments that pass through it
    // where it stands.
    void count_across(std::size_t v)
    {
        const Segment& vertical = segments_[v];
        for (auto at = status_.lower_bound(AtY{vertical.west->y});
             at != status_.end() && status_.key_comp().y(*at) <= vertical.east->y && found_ <= stop_after_; ++at)
            if (cross(vertical, segments_[at->segment]))
                ++found_;
    }

    void test(std::size_t s, std::size_t t)
    {
        if (found_ > stop_after_ || !cross(segments_[s], segments_[t]))
            return;
        if (counted_.insert(std::minmax(s, t)).second)
            ++found_;
        events_.push({std::max(sweep_x_, crossing_x(segments_[s], segments_[t])), Event::swap, s, t});
    }

    std::vector<Segment> segments_;
    std::size_t stop_after_;
    double sweep_x_ = -std::numeric_limits<double>::infinity();
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events_;
    Status status_;
    std::vector<Status::iterator> place_;
    std::unordered_set<std::pair<std::size_t, std::size_t>, PairHash> counted_;
    std::size_t found_ = 0;
};

}  // namespace

std::size_t count_ring_crossings(const RingList& rings, std::size_t stop_after)
{
    return CrossingSweep(segments_of(rings), stop_after).count();
}

}  // namespace geometry
