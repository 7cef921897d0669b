#pragma once
// The interfaces that hold one text (mostly a field name a renderer or layer
// reads) differ only in names: VK_TEXT_PROPERTY_INTERFACE(IFoo, Bar, iid)
// declares IFoo with `Bar()` and `put_Bar(value)`, IFooPtr and IID_IFoo.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

#define VK_TEXT_PROPERTY_INTERFACE(Interface, Property, iid)                                                           \
    VK_INTERFACE(Interface);                                                                                           \
    inline const IID IID_##Interface = com::guid_literal(iid);                                                         \
    class Interface : public virtual IUnknown {                                                                        \
    public:                                                                                                            \
        virtual std::wstring Property() = 0;                                                                           \
        virtual void put_##Property(const std::wstring& value) = 0;                                                    \
    }
