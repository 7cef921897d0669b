#pragma once
// The convex (or detailed) hull of a group of points, or the convex hull of
// a group of any shapes, built from their vertices alone: no merged shape is
// made first, so the cost follows the vertex count whatever the shapes'
// overlaps. The points are taken in the order and with the repeats a merge
// of points would leave (sorted by X, then Y, exact repeats dropped), so
// that the hull is the one of the merge.
#include <vector>

#include "operations/hull/ch_point.h"
#include "operations/table/collection_holder.h"

class PointsHullHolder : public CollectionHolder {
public:
    explicit PointsHullHolder(bool convex);
    ~PointsHullHolder() override;

    void reset() override;
    // A point, or the vertices of any other shape.
    void add(IGeometry* geometry) override;
    // The first shape when all points are one; a polygon for three or more
    // hull points (simplified), else a point or a polyline. Null when the
    // hull cannot be built.
    IGeometryPtr result() override;

private:
    bool convex_;
    std::vector<velkor::CHPoint> points_;
    IGeometryPtr first_;
};
