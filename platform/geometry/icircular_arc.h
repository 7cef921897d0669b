#pragma once
#include "platform/geometry/isegment.h"

class ICircularArc;
VK_SMARTPTR(ICircularArc);

class ICircularArc : public virtual ISegment {
public:
    virtual IPointPtr CenterPoint() = 0;
    virtual double Radius() = 0;
    virtual bool IsCounterClockwise() = 0;
    // Signed sweep in radians, positive counter-clockwise.
    virtual double CentralAngle() = 0;
    // The arc around `center` from `from` to the ray through `to`.
    virtual void PutCoords(IPoint* center, IPoint* from, IPoint* to, bool counterClockwise) = 0;
};
