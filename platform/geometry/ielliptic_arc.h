#pragma once
#include "platform/geometry/isegment.h"

class IEllipticArc;
VK_SMARTPTR(IEllipticArc);

class IEllipticArc : public virtual ISegment {
public:
    virtual IPointPtr CenterPoint() = 0;
    virtual double SemiMajor() = 0;
    virtual double MinorMajorRatio() = 0;
    // Angle of the major axis, radians counter-clockwise from the X axis.
    virtual double Rotation() = 0;
    virtual bool IsCounterClockwise() = 0;
    // The ellipse through `from` with the given centre, axis rotation and axis
    // ratio, running to the ray through `to`.
    virtual void PutCoords(IPoint* center, IPoint* from, IPoint* to, double rotation, double minorMajorRatio,
                           bool counterClockwise) = 0;
};
