/*
 * Cuts down device points before they are stroked and finds where a line must be split. Thinning
 * and run finding share one test: points whose side codes have a bit in common lie beyond the same
 * side of the area, so segments between them cannot enter it. Each function clears its output
 * vector first, so callers can reuse one buffer.
 */
#include "platform/carto/draw/device_thinning.h"

#include <algorithm>

namespace carto {

namespace {

// One bit per side, so a corner region combines two: left and above give 5. ANDed with right and
// above, 6, that leaves 4, the shared side.
enum : unsigned { left = 1, right = 2, above = 4, below = 8 };

unsigned side_code(const QPointF& p, const QRectF& area)
{
    unsigned code = 0;
    if (p.x() < area.left())
        code |= left;
    else if (p.x() > area.right())
        code |= right;
    if (p.y() < area.top())
        code |= above;
    else if (p.y() > area.bottom())
        code |= below;
    return code;
}

double squared_distance(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

}  // namespace

void thin_device_points(std::span<const QPointF> points, const QRectF& visible, double tolerance, bool ring,
                        std::vector<QPointF>& kept)
{
    kept.clear();
    const std::size_t n = points.size();
    if (n <= 2) {
        kept.assign(points.begin(), points.end());
        return;
    }
    const double squared_tolerance = tolerance * tolerance;
    kept.push_back(points[0]);
    QPointF last = points[0];
    unsigned last_code = side_code(last, visible);
    unsigned next_code = side_code(points[1], visible);
    // The codes of the last kept point, this one and the next travel along, so each point is
    // classified once. Points skipped here do not become the new reference for distance or side.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const QPointF& p = points[i];
        const unsigned code = next_code;
        next_code = side_code(points[i + 1], visible);
        if ((last_code & code & next_code) != 0)
            continue;
        // Not `<=`: with no tolerance, repeated vertices stay as they were.
        if (squared_distance(p, last) < squared_tolerance)
            continue;
        kept.push_back(p);
        last = p;
        last_code = code;
    }
    kept.push_back(points[n - 1]);
    const bool too_few = ring ? kept.size() < 4 : kept.size() == 2 && squared_distance(kept[0], kept[1]) < squared_tolerance;
    if (too_few)
        kept.assign(points.begin(), points.end());
}

bool sharp_turns(std::span<const QPointF> points, double pen_width, std::vector<std::size_t>& turns)
{
    turns.clear();
    // A bevel cuts (w / 2)(1 - cos(t / 2)) off a round join turning by t:
    // within the tolerance while cos(t) >= 2 (1 - 2 tolerance / w)^2 - 1.
    const double half_cos = std::max(0.0, 1 - 2 * join_tolerance / std::max(pen_width, 1e-9));
    // For a pen 1 pixel wide half_cos is 0.9 and least_cos 0.62, so turns beyond about 52 degrees
    // count as sharp. At 0.1 pixels or less half_cos is 0 and least_cos -1, which leaves no turn
    // sharp apart from rounding.
    const double least_cos = 2 * half_cos * half_cos - 1;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const QPointF in = points[i] - points[i - 1];
        const QPointF out = points[i + 1] - points[i];
        const double dot = in.x() * out.x() + in.y() * out.y();
        const double lengths = (in.x() * in.x() + in.y() * in.y()) * (out.x() * out.x() + out.y() * out.y());
        // A repeated point gives a segment of no length and so no direction to compare.
        if (lengths == 0)
            continue;
        // cos(t) < least_cos, without a square root.
        const bool sharp = least_cos >= 0 ? dot < 0 || dot * dot < least_cos * least_cos * lengths
                                          : dot < 0 && dot * dot > least_cos * least_cos * lengths;
        if (!sharp)
            continue;
        const double shortest = pen_width * pen_width / 4;
        // Squared lengths are compared with the square of half the pen width. On false the list
        // may already hold earlier turns and is not a complete answer.
        if (in.x() * in.x() + in.y() * in.y() < shortest || out.x() * out.x() + out.y() * out.y() < shortest)
            return false;
        turns.push_back(i);
    }
    return true;
}

void visible_runs(std::span<const QPointF> points, const QRectF& visible,
                  std::vector<std::pair<std::size_t, std::size_t>>& runs)
{
    runs.clear();
    const std::size_t n = points.size();
    if (n < 2) {
        if (n == 1)
            runs.emplace_back(0, 0);
        return;
    }
    bool open = false;
    unsigned code = side_code(points[0], visible);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const unsigned next = side_code(points[i + 1], visible);
        if ((code & next) != 0) {
            open = false;
        } else if (open) {
            // Neighbouring visible segments grow one run. If only the segment from 2 to 3 is
            // hidden among points 0 to 5, the runs are [0, 2] and [3, 5].
            runs.back().second = i + 1;
        } else {
            runs.emplace_back(i, i + 1);
            open = true;
        }
        code = next;
    }
}

}  // namespace carto
