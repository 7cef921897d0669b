#pragma once
// Measures and pieces of one segment (line, arc or cubic Bezier) given by its
// two end vertices and its shape. Curves are walked by a parameter u in
// [0, 1]; Z and M vary linearly with u.
#include <vector>

#include "platform/geometry/segment_shape.h"
#include "platform/geometry/vertex.h"

namespace geometry {

double segment_length(const Vertex& from, const Vertex& to, const SegmentShape& shape);
Vertex segment_point(const Vertex& from, const Vertex& to, const SegmentShape& shape, double u);
// The parameter of the point at `distance` from the from-point (0..length).
double segment_parameter_at(const Vertex& from, const Vertex& to, const SegmentShape& shape, double distance);
// The direction of travel at parameter u, of unit length (0, 0 for a
// segment of no length).
void segment_direction(const Vertex& from, const Vertex& to, const SegmentShape& shape, double u, double* dx,
                       double* dy);

// The piece between parameters u0 and u1, as a segment of the same kind.
void segment_piece(const Vertex& from, const Vertex& to, const SegmentShape& shape, double u0, double u1,
                   Vertex* piece_from, Vertex* piece_to, SegmentShape* piece_shape);
// The same segment run backwards, for a segment whose end points were swapped.
SegmentShape reversed_shape(const SegmentShape& shape);

// Appends the points of the segment where X or Y is extreme (for its
// bounds); the end points aside.
void segment_extremes(const Vertex& from, const Vertex& to, const SegmentShape& shape, std::vector<Vertex>& out);

// Appends the vertices after `from` up to `to` of straight runs that keep
// within max_deviation of the curve (just `to` for a line).
void densify_segment(const Vertex& from, const Vertex& to, const SegmentShape& shape, double max_deviation,
                     std::vector<Vertex>& out);

// A circular arc around (cx, cy) from `from` to the ray through `to`; `to`
// is moved onto the circle. A from-point equal to the to-point gives a full
// circle.
SegmentShape circular_arc(double cx, double cy, const Vertex& from, Vertex& to, bool counter_clockwise);
// An elliptic arc through `from` (see IEllipticArc::PutCoords); `to` is moved
// onto the ellipse.
SegmentShape elliptic_arc(double cx, double cy, const Vertex& from, Vertex& to, double rotation, double ratio,
                          bool counter_clockwise);
// The circular arc from `from` through `middle` to `to`; false when the three
// points are collinear. Equal end points give the full circle whose diameter
// ends at `middle`.
bool arc_through(const Vertex& from, const Vertex& middle, const Vertex& to, SegmentShape* shape);
// The point half way along an arc (for writing it as three points).
Vertex arc_middle(const Vertex& from, const Vertex& to, const SegmentShape& shape);

}  // namespace geometry
