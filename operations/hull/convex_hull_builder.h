#pragma once
// The convex hull, traced counter-clockwise from the lowest point.
#include "operations/hull/ch_point.h"
#include "operations/hull/hull_builder.h"

// The result starts with the point of greatest angle L and the lowest point
// P, runs counter-clockwise over the hull and ends L, P, L. Collinear points
// on the boundary are kept.
template <class Point>
class ConvexHullBuilder : public HullBuilder<Point> {
public:
    using HullBuilder<Point>::HullBuilder;

    bool prepare() override;
    bool trace() override;
};

extern template class ConvexHullBuilder<velkor::CHPoint>;
