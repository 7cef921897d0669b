#pragma once
#include "platform/geometry/icurve.h"

class IRing;
VK_SMARTPTR(IRing);

class IRing : public virtual ICurve {
public:
    // Clockwise rings are exterior rings.
    virtual bool IsExterior() = 0;
    // Adds a closing vertex when the last vertex differs from the first.
    virtual void Close() = 0;
};
