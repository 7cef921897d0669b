/*
 * Computes the direction of a straight segment and sets its ends.
 */
#include "platform/geometry/line.h"

#include <cmath>

// Radians counter-clockwise from the x axis: (0,0) to (0,2) gives pi/2, coincident ends give 0.
double Line::Angle()
{
    return std::atan2(to_.y - from_.y, to_.x - from_.x);
}

void Line::PutCoords(IPoint* from, IPoint* to)
{
    set(geometry::vertex_of(from), geometry::vertex_of(to), geometry::SegmentShape{});
}
