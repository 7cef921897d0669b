#pragma once
// Holders that transform the result of the holder they wrap: a hull, a
// buffer, or one polygon made of the merged polylines.
#include <memory>

#include "operations/table/collection_holder.h"

class CollectionHolderDecorator : public CollectionHolder {
public:
    void reset() override { holder_->reset(); }
    void add(IGeometry* geometry) override { holder_->add_if_not_empty(geometry); }

protected:
    explicit CollectionHolderDecorator(std::unique_ptr<CollectionHolder> holder) : holder_(std::move(holder)) {}
    CollectionHolder& holder() { return *holder_; }

private:
    std::unique_ptr<CollectionHolder> holder_;
};

// The convex (or detailed) hull of the merged shapes; a single point stays
// a point.
class ConvexHullDecorator : public CollectionHolderDecorator {
public:
    ConvexHullDecorator(std::unique_ptr<CollectionHolder> holder, bool convex)
        : CollectionHolderDecorator(std::move(holder)), convex_(convex)
    {
    }
    IGeometryPtr result() override;

private:
    bool convex_;
};

// The merged shapes buffered by a distance in the units of the geometry.
class BufferDecorator : public CollectionHolderDecorator {
public:
    BufferDecorator(std::unique_ptr<CollectionHolder> holder, double distance)
        : CollectionHolderDecorator(std::move(holder)), distance_(distance)
    {
    }
    IGeometryPtr result() override;

private:
    double distance_;
};

// One polygon ring joined from the merged polylines. Throws
// velkor::PolylinesHaveIntersections where three or more polyline ends meet
// (crossings included), and velkor::exception "Geometry simplify failed"
// when the polylines vanish under simplification.
class Polylines2PolygonDecorator : public CollectionHolderDecorator {
public:
    explicit Polylines2PolygonDecorator(std::unique_ptr<CollectionHolder> holder)
        : CollectionHolderDecorator(std::move(holder))
    {
    }
    IGeometryPtr result() override;
};
