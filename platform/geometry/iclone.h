#pragma once
// Copying and comparing objects by value (geometries, symbols).
#include "platform/com/com_ptr.h"

class IClone;
VK_SMARTPTR(IClone);

class IClone : public virtual IUnknown {
public:
    // A new object with the same state; it shares nothing with this one.
    virtual IClonePtr Clone() = 0;
    // Same kind of object with the same state (the spatial reference included).
    virtual bool IsEqual(IClone* other) = 0;
};
