#pragma once
// Fewer device points for the same picture. A vertex closer than a quarter
// of a pixel to the last one kept adds nothing a raster can show, and a run
// of vertices beyond one side of the area that can be seen draws nothing in
// it. (At half a pixel, lines zigzagging inside a pixel draw thinner.)
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include <QPointF>
#include <QRectF>

namespace carto {

// Pixels a vertex may lie from the last one kept and still be left out on
// a raster.
inline constexpr double pixel_tolerance = 0.25;

// Copies `points` into `kept` less the vertices that change nothing inside
// `visible`, which must already reach as far as the pen does. A vertex goes
// when the last kept vertex, it and the next one all lie beyond the same
// side of `visible` (so that every segment left out and the one drawn
// instead lie there too), or when it lies less than `tolerance` from the
// last kept vertex (0 keeps every vertex inside). The first and last points always
// stay, so that a ring stays closed. A ring that would keep fewer than four
// points, or a line that would shrink below the tolerance, is copied whole:
// a shape inside one pixel still draws that pixel as it did.
void thin_device_points(std::span<const QPointF> points, const QRectF& visible, double tolerance, bool ring,
                        std::vector<QPointF>& kept);

// The runs of a line that can show inside `visible` (which must already
// reach as far as the pen does), as [first, last] indexes into `points`: a
// segment with both ends beyond the same side of `visible` is left out, and
// the line is cut there. Each cut end lies beyond that side, so its cap is
// as invisible as the join it replaces. A line of one point is one run.
void visible_runs(std::span<const QPointF> points, const QRectF& visible,
                  std::vector<std::pair<std::size_t, std::size_t>>& runs);

// How far, in pixels, a bevel join may fall short of the round join it
// stands for.
inline constexpr double join_tolerance = 0.05;

// The indexes of the inner points at which a line of `pen_width` turns more
// sharply than a bevel join can stand for a round one within
// `join_tolerance`; elsewhere the arc of a round join, drawn at every vertex,
// is most of the cost of stroking a line. Cut there into pieces with round
// caps, a line covers what it covered with round joins: two round caps at a
// vertex cover the disc the round join was cut from. False when a sharp
// turn has a segment shorter than half the pen's width beside it: such
// pieces overlap so much that their antialiased edges, drawn twice, would
// show.
bool sharp_turns(std::span<const QPointF> points, double pen_width, std::vector<std::size_t>& turns);

}  // namespace carto
