/*
 * Extends a segment with its four control points, which are read one by one but replaced together
 * through PutCoords.
 */
#pragma once
#include "platform/geometry/isegment.h"

class IBezierCurve;
VK_SMARTPTR(IBezierCurve);

class IBezierCurve : public virtual ISegment {
public:
    // Control points 0..3: from-point, two handles, to-point.
    virtual IPointPtr ControlPoint(long index) = 0;
    virtual void PutCoords(IPoint* from, IPoint* control1, IPoint* control2, IPoint* to) = 0;
};
