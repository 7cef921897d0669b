#pragma once
// Counter-clockwise order of points by their angle about a reference point.

namespace velkor {

// The points below the reference come first, from just past the negative x
// direction round to just below the positive x direction; then those on its
// horizontal line to the right (farther first), the upper half by growing
// angle (nearer first on one ray), those on the line to the left (nearer
// first), and the reference itself last.
template <class Point>
class polar_angle_less {
public:
    explicit polar_angle_less(const Point& reference) : reference_(reference) {}

    bool operator()(const Point& a, const Point& b) const
    {
        const double ax = a.x - reference_.x;
        const double ay = a.y - reference_.y;
        const double bx = b.x - reference_.x;
        const double by = b.y - reference_.y;

        if (ay < 0.0 && by >= 0.0)
            return true;
        if (ay >= 0.0 && by < 0.0)
            return false;
        if (ax == 0.0 && ay == 0.0)
            return false;
        if (bx == 0.0 && by == 0.0)
            return true;
        if (ay == 0.0 && by == 0.0)
            return ax > bx;
        if (by == 0.0)
            return bx < 0.0;
        if (ay == 0.0)
            return ax > 0.0;

        // Within one half-plane the cotangent falls as the angle grows.
        const double cot_a = ax / ay;
        const double cot_b = bx / by;
        if (cot_a == cot_b)
            return bx * bx + by * by > ax * ax + ay * ay;
        return cot_a > cot_b;
    }

private:
    Point reference_;
};

}  // namespace velkor
