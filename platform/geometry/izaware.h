#pragma once
#include "platform/com/com_ptr.h"

class IZAware;
VK_SMARTPTR(IZAware);

class IZAware : public virtual IUnknown {
public:
    virtual bool ZAware() = 0;
    virtual void put_ZAware(bool aware) = 0;
    // Z-aware and every vertex has a Z value.
    virtual bool ZSimple() = 0;
};
