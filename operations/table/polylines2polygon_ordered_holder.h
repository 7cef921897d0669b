#pragma once
// Makes one polygon whose boundary runs through the group's polylines in
// the order they arrived, without reordering or reversing them.
#include <vector>

#include "operations/table/collection_holder.h"

class Polylines2PolygonOrderedHolder : public CollectionHolder {
public:
    Polylines2PolygonOrderedHolder();
    ~Polylines2PolygonOrderedHolder() override;
    void reset() override;
    // Shapes that are not polylines are left out.
    void add(IGeometry* geometry) override;
    IGeometryPtr result() override;

private:
    std::vector<IPolylinePtr> polylines_;
};
