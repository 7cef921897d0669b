#pragma once
// Measures of an areal geometry.
#include "platform/geometry/fwd.h"

class IArea;
VK_SMARTPTR(IArea);

class IArea : public virtual IUnknown {
public:
    // The exterior rings less the holes, whichever way the rings run; a
    // ring's own area keeps its sign (negative when counter-clockwise).
    virtual double Area() = 0;
    // The centre of mass; it may lie outside the area.
    virtual IPointPtr Centroid() = 0;
    // A point always inside the area.
    virtual IPointPtr LabelPoint() = 0;
    virtual void QueryCentroid(IPoint* out) = 0;
    virtual void QueryLabelPoint(IPoint* out) = 0;
};
