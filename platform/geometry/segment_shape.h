#pragma once
// The shape of one segment between two vertices. Straight segments need no
// more than their end points; curves keep their defining values here so that
// they stay curves until an operation needs straight runs.
#include <cstdint>

namespace geometry {

enum class SegmentKind : std::uint8_t { line, circular_arc, elliptic_arc, bezier };

struct SegmentShape {
    SegmentKind kind = SegmentKind::line;
    // Arcs: the centre. Bezier: the first handle.
    double cx = 0.0;
    double cy = 0.0;
    // Bezier: the second handle.
    double c2x = 0.0;
    double c2y = 0.0;
    // Arcs: the ellipse (a circle has ratio 1), and the signed sweep in
    // radians (positive counter-clockwise) from the from-point.
    double semi_major = 0.0;
    double ratio = 1.0;
    double rotation = 0.0;
    double sweep = 0.0;

    bool is_curve() const { return kind != SegmentKind::line; }
};

}  // namespace geometry
