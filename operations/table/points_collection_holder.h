#pragma once
// Collects the vertices of a group's shapes (X and Y) and makes one polyline
// or polygon of them, in arrival order or by angle about their centroid.
#include <vector>

#include "core/point_sequence.h"
#include "operations/table/collection_holder.h"

class PointsCollectionHolder : public CollectionHolder {
public:
    void reset() override { points_.clear(); }
    // Every vertex of a shape with vertices, or the point itself.
    void add(IGeometry* geometry) override;
    // The empty geometry when no point was collected.
    IGeometryPtr result() override;

protected:
    explicit PointsCollectionHolder(bool ordered) : ordered_(ordered) {}
    // A new empty geometry of the holder's kind.
    virtual IGeometryPtr create_geometry() const = 0;

private:
    std::vector<utils::shared_point_ptr> points_;
    bool ordered_;
};

class Points2PolylineHolder : public PointsCollectionHolder {
public:
    explicit Points2PolylineHolder(bool ordered) : PointsCollectionHolder(ordered) {}

protected:
    IGeometryPtr create_geometry() const override;
};

class Points2PolygonHolder : public PointsCollectionHolder {
public:
    explicit Points2PolygonHolder(bool ordered) : PointsCollectionHolder(ordered) {}

protected:
    IGeometryPtr create_geometry() const override;
};
