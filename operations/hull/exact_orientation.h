#pragma once
// The side of a turn, decided exactly for any double coordinates.

namespace velkor {

// Sign of (ax - cx)(by - cy) - (ay - cy)(bx - cx): 1 when a, b, c turn
// counter-clockwise, -1 clockwise, 0 when they are collinear. Rounding never
// flips the sign, so nearly straight turns are judged the same way every time.
int exact_orientation(double ax, double ay, double bx, double by, double cx, double cy);

}  // namespace velkor
