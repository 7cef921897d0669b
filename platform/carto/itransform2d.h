#pragma once
// Moving, rotating and scaling an object in the plane (elements, shapes).
#include "platform/geometry/fwd.h"

class ILine;

VK_INTERFACE(ITransform2D);

class ITransform2D : public virtual IUnknown {
public:
    virtual void Move(double dx, double dy) = 0;
    // Moves by the vector from the line's from-point to its to-point.
    virtual void MoveVector(ILine* vector) = 0;
    // Angle in radians, counter-clockwise, around `origin`.
    virtual void Rotate(IPoint* origin, double angle) = 0;
    virtual void Scale(IPoint* origin, double sx, double sy) = 0;
};
