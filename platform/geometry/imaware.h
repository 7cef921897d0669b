/*
 * Reads and switches whether an object takes account of M values.
 */
#pragma once
#include "platform/com/com_ptr.h"

class IMAware;
VK_SMARTPTR(IMAware);

class IMAware : public virtual IUnknown {
public:
    virtual bool MAware() = 0;
    virtual void put_MAware(bool aware) = 0;
};
