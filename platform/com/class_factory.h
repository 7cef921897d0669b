#pragma once
// The creator of the objects of one class.
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"

class IClassFactory : public virtual IUnknown {
public:
    // A new object of the class. A non-null outer object asks for
    // aggregation; a class that refuses it raises CLASS_E_NOAGGREGATION.
    virtual IUnknownPtr CreateInstance(IUnknown* outer) = 0;
};
VK_SMARTPTR(IClassFactory);

inline const IID IID_IClassFactory = com::guid_literal("{00000001-0000-0000-C000-000000000046}");
