#pragma once
// Values of geoprocessing parameters, their data types and domains. A data
// type reads values from text and checks a value against a domain; every
// check answers with a message, informative and empty when all is well.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/geoprocessing/gp_message.h"

VK_INTERFACE(IGPValue);
VK_INTERFACE(IGPDataType);
VK_INTERFACE(IGPDomain);

class IGPValue : public virtual IUnknown {
public:
    virtual IGPDataTypePtr DataType() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Empty() = 0;
    // The value as the user would type it; "" when empty.
    virtual std::wstring GetAsText() const = 0;
    // Reads the value from text: an error message (the value unchanged) for
    // text the type cannot hold; "" empties the value.
    virtual IGPMessagePtr SetAsText(const std::wstring& text) = 0;
    // An independent copy.
    virtual IGPValuePtr Clone() const = 0;
};

class IGPDataType : public virtual IUnknown {
public:
    // "GPBoolean", "GPFeatureLayer", ...
    virtual std::wstring Name() const = 0;
    // "Boolean", "Feature Layer", ...
    virtual std::wstring DisplayName() const = 0;
    // A new value read from text; raises _com_error E_INVALIDARG, described,
    // for text that holds no value of this type.
    virtual IGPValuePtr CreateValue(const std::wstring& text) = 0;
    // Whether the value is of this type and, with a domain, a member of it.
    virtual IGPMessagePtr ValidateValue(IGPValue* value, IGPDomain* domain) = 0;
};

class IGPDomain : public virtual IUnknown {
public:
    virtual IGPMessagePtr MemberOf(IGPValue* value) const = 0;
};
