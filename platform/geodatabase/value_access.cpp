/*
 * Reads a VARIANT as a plain value: numbers and text go through a type conversion, while byte
 * arrays and objects must already carry the right type tag, or the read raises
 * DISP_E_TYPEMISMATCH.
 */
#include "platform/geodatabase/value_access.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"

namespace gdb {
namespace {

VARIANT changed(const VARIANT& v, VARTYPE type)
{
    // Converted into a separate VARIANT, so the caller's value keeps its type.
    VARIANT result;
    result.ChangeType(type, &v);
    return result;
}

}  // namespace

double as_double(const VARIANT& v)
{
    return changed(v, VT_R8).dblVal();
}

std::int32_t as_int(const VARIANT& v)
{
    return changed(v, VT_I4).lVal();
}

std::wstring as_text(const VARIANT& v)
{
    return changed(v, VT_BSTR).bstrVal();
}

const std::vector<std::uint8_t>& as_blob(const VARIANT& v)
{
    if (v.vt() != (VT_ARRAY | VT_UI1))
        raise(DISP_E_TYPEMISMATCH, L"The value is not a byte array.");
    return v.parray();
}

IUnknownPtr as_unknown(const VARIANT& v)
{
    if (v.vt() != VT_UNKNOWN && v.vt() != VT_DISPATCH)
        raise(DISP_E_TYPEMISMATCH, L"The value is not an object.");
    return v.punkVal();
}

}  // namespace gdb
