#pragma once
// Merges the shapes of a group into one multipoint, polyline or polygon: the
// topological union of all of them.
#include <vector>

#include "operations/table/collection_holder.h"
#include "platform/geometry/geometry_type.h"

class SimpleCollectionHolder : public CollectionHolder {
public:
    ~SimpleCollectionHolder() override;
    void reset() override;
    // The shape is simplified first unless it is known to be simple.
    void add(IGeometry* geometry) override;
    // An empty geometry of the holder's type when nothing was added. The
    // union is taken once over all shapes, which costs about as much as one
    // pairwise union; polygons that form a clean coverage are merged along
    // their shared edges without any overlay.
    IGeometryPtr result() override;

protected:
    explicit SimpleCollectionHolder(esriGeometryType type);

private:
    esriGeometryType type_;
    std::vector<IGeometryPtr> members_;
};

class MultipointCollectionHolder : public SimpleCollectionHolder {
public:
    MultipointCollectionHolder() : SimpleCollectionHolder(esriGeometryMultipoint) {}
};

class PolylineCollectionHolder : public SimpleCollectionHolder {
public:
    PolylineCollectionHolder() : SimpleCollectionHolder(esriGeometryPolyline) {}
};

class PolygonCollectionHolder : public SimpleCollectionHolder {
public:
    PolygonCollectionHolder() : SimpleCollectionHolder(esriGeometryPolygon) {}
};
