#pragma once
#include "platform/geometry/isegment.h"

class ILine;
VK_SMARTPTR(ILine);

class ILine : public virtual ISegment {
public:
    // Direction from the from-point to the to-point, radians counter-clockwise
    // from the positive X axis.
    virtual double Angle() = 0;
    virtual void PutCoords(IPoint* from, IPoint* to) = 0;
};
