#pragma once
// A class identity given by class id text or by ProgID, as tools name the
// classes they look for.
#include <optional>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

class IUID : public virtual IUnknown {
public:
    // The class id as text in braces (VT_BSTR); VT_EMPTY before a value is set.
    virtual VARIANT Value() = 0;
    // Text of a class id in braces, or a registered ProgID; other values
    // raise _com_error (E_INVALIDARG for malformed text, CO_E_CLASSSTRING
    // for an unknown ProgID).
    virtual void put_Value(const VARIANT& value) = 0;
    virtual int SubType() = 0;
    virtual void put_SubType(int sub_type) = 0;
    // True when both name the same class with the same subtype.
    virtual bool Compare(IUID* other) = 0;
};
VK_SMARTPTR(IUID);

namespace com {

class UID final : public Object<IUID> {
public:
    VARIANT Value() override;
    void put_Value(const VARIANT& value) override;
    int SubType() override { return sub_type_; }
    void put_SubType(int sub_type) override { sub_type_ = sub_type; }
    bool Compare(IUID* other) override;

private:
    std::optional<GUID> clsid_;
    int sub_type_ = 0;
};

}  // namespace com
