#pragma once
// An ordered list of objects, as the geoprocessor hands parameter lists
// around. Indices outside the list raise _com_error E_INVALIDARG.
#include "platform/com/com_ptr.h"

class IArray : public virtual IUnknown {
public:
    virtual long Count() const = 0;
    virtual IUnknownPtr Element(long index) const = 0;
    virtual void Add(IUnknown* element) = 0;
    // index == Count() appends.
    virtual void Insert(long index, IUnknown* element) = 0;
    virtual void Replace(long index, IUnknown* element) = 0;
    virtual void Remove(long index) = 0;
    virtual void RemoveAll() = 0;
};
VK_SMARTPTR(IArray);

namespace gp {

IArrayPtr new_array();

}  // namespace gp
