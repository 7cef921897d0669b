/*
 * Supplies the steps shared by data types and leaves two hooks to the derived class. To create a
 * value, make_value builds the object and SetAsText then reads the text into it; to validate one,
 * accepts tests the type before a domain looks at the content.
 */
#pragma once
// The shared form of the data types, internal to platform_geoprocessing: a
// value maker, and a test of whether a value is of the type.
#include <string>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_value.h"
#include "platform/geoprocessing/gp_value_text.h"

namespace gp {

class DataTypeBase : public com::Object<IGPDataType> {
public:
    DataTypeBase(std::wstring name, std::wstring display_name)
        : name_(std::move(name)), display_name_(std::move(display_name))
    {
    }

    std::wstring Name() const override { return name_; }
    std::wstring DisplayName() const override { return display_name_; }

    // The text is set again after make_value, because only SetAsText reports whether it can be
    // read. A failure is thrown as E_INVALIDARG with the message's description, so no half-read
    // value is returned.
    IGPValuePtr CreateValue(const std::wstring& text) override
    {
        IGPValuePtr value = make_value(text);
        if (IGPMessagePtr message = value->SetAsText(text); message->IsError())
            _com_issue_errorex(E_INVALIDARG, message->Description());
        return value;
    }

    // The order matters: the domain sees only values that are present and of this type. Without a
    // domain, a type match is enough.
    IGPMessagePtr ValidateValue(IGPValue* value, IGPDomain* domain) override
    {
        if (!value)
            return text::error(L"No value to check.");
        if (!accepts(value))
            return text::error(L"'" + value->GetAsText() + L"' is not a valid " + display_name_ + L".");
        return domain ? domain->MemberOf(value) : new_message();
    }

protected:
    virtual IGPValuePtr make_value(const std::wstring& text) = 0;
    virtual bool accepts(IGPValue* value) = 0;

private:
    std::wstring name_;
    std::wstring display_name_;
};

}  // namespace gp
