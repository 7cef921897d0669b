#pragma once
// Spatial predicates with their OGC meaning: a point on the boundary of an
// area is not contained by it. An envelope contains the points on its bounds.
#include <string>

#include "platform/geometry/fwd.h"

class IRelationalOperator;
VK_SMARTPTR(IRelationalOperator);

class IRelationalOperator : public virtual IUnknown {
public:
    virtual bool Contains(IGeometry* other) = 0;
    virtual bool Crosses(IGeometry* other) = 0;
    virtual bool Disjoint(IGeometry* other) = 0;
    virtual bool Equals(IGeometry* other) = 0;
    virtual bool Overlaps(IGeometry* other) = 0;
    virtual bool Touches(IGeometry* other) = 0;
    virtual bool Within(IGeometry* other) = 0;
    // `relation` is a DE-9IM pattern of nine characters (T, F, *, 0, 1, 2).
    virtual bool Relate(IGeometry* other, const std::wstring& relation) = 0;
};
