#pragma once
// The vertices of a geometry, across all its parts.
#include "platform/geometry/fwd.h"
#include "platform/geometry/ienum_vertex.h"

class IPointCollection : public virtual IUnknown {
public:
    virtual long PointCount() = 0;
    // A copy of vertex i (all parts counted in order; a ring's closing vertex
    // counts).
    virtual IPointPtr Point(long index) = 0;
    // Appends a copy of the point to the last part (a new part when there is
    // none).
    virtual void AddPoint(IPoint* point) = 0;
    // Appends copies of all vertices of `points`, in order.
    virtual void AddPointCollection(IPointCollection* points) = 0;
    virtual IEnumVertexPtr EnumVertices() = 0;
};
