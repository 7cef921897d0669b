/*
 * Holds a class identity as a parsed class id whichever form of text it was given in, so a ProgID
 * reads back as a class id in braces.
 */
#include "platform/com/uid.h"

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"

namespace com {

VARIANT UID::Value()
{
    return clsid_ ? VARIANT(to_wstring(*clsid_)) : VARIANT();
}

void UID::put_Value(const VARIANT& value)
{
    const VARIANT text = value.deref();
    if (text.vt() != VT_BSTR)
        _com_issue_errorex(E_INVALIDARG, L"A class identity is given as text.");
    const BSTR& name = text.bstrVal();
    if (!name.empty() && name.front() == L'{') {
        const auto clsid = parse_guid(name);
        if (!clsid)
            _com_issue_errorex(E_INVALIDARG, L"Malformed class id: " + name + L".");
        // Assigned only after parsing succeeded, so a malformed value leaves the earlier identity
        // in place.
        clsid_ = clsid;
        return;
    }
    // Text without a leading brace, empty text included, is looked up as a ProgID.
    const auto clsid = class_registry().clsid_from_prog_id(name);
    if (!clsid)
        _com_issue_errorex(CO_E_CLASSSTRING, L"Invalid class string: " + name + L".");
    clsid_ = clsid;
}

bool UID::Compare(IUID* other)
{
    if (!other)
        _com_issue_errorex(E_POINTER, L"No class identity to compare with.");
    // The other side is read through its interface, so it need not be a UID.
    return other->Value() == Value() && other->SubType() == sub_type_;
}

}  // namespace com
