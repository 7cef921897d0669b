#pragma once
#include "platform/com/com_ptr.h"

class IZ;
VK_SMARTPTR(IZ);

class IZ : public virtual IUnknown {
public:
    // Fills missing Z values by interpolating along each part between the
    // vertices that have one; a part without any Z stays without.
    virtual void CalculateNonSimpleZs() = 0;
    virtual void SetConstantZ(double z) = 0;
};
