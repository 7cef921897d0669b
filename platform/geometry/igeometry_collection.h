#pragma once
// The parts of a geometry: paths of a polyline, rings of a polygon, points of
// a multipoint, members of a bag.
#include "platform/geometry/fwd.h"

class IGeometryCollection : public virtual IUnknown {
public:
    virtual long GeometryCount() = 0;
    // Part i itself: changing it changes this geometry.
    virtual IGeometryPtr Geometry(long index) = 0;
    // Adds the part at the end (paths and rings are copied; a bag keeps the
    // object itself). A part of the wrong kind is refused with E_INVALIDARG.
    virtual void AddGeometry(IGeometry* part) = 0;
};
