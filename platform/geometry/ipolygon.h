#pragma once
// A polygon is a flat list of rings: each exterior ring is followed by its
// interior rings once the polygon is simple.
#include <vector>

#include "platform/geometry/ipolycurve.h"
#include "platform/geometry/iring.h"

class IPolygon : public virtual IPolycurve {
public:
    virtual long ExteriorRingCount() = 0;
    // The exterior rings themselves, in order.
    virtual std::vector<IRingPtr> QueryExteriorRings() = 0;
    virtual long InteriorRingCount(IRing* exteriorRing) = 0;
    virtual std::vector<IRingPtr> QueryInteriorRings(IRing* exteriorRing) = 0;
};
