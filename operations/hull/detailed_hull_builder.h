#pragma once
// A hull that follows the outline of the points: shallow concavities stay,
// sharp ones are cut.
#include "operations/hull/ch_point.h"
#include "operations/hull/hull_builder.h"

// The result is a ring from the lowest point back to it, counter-clockwise
// about the centre of the points; concave corners wider than about 107.46
// degrees (cosine -0.3) may stay. The trace appends a copy of the lowest point
// to the caller's list when the list does not already end on it.
template <class Point>
class DetailedHullBuilder : public HullBuilder<Point> {
public:
    using HullBuilder<Point>::HullBuilder;

    bool prepare() override;
    bool trace() override;
};

extern template class DetailedHullBuilder<velkor::CHPoint>;
