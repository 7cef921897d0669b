#pragma once
// Reading field values (VARIANTs) the way rows and domains need them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/variant.h"

namespace gdb {

inline bool is_null(const VARIANT& v)
{
    return v.vt() == VT_NULL;
}
inline bool is_empty(const VARIANT& v)
{
    return v.vt() == VT_EMPTY;
}
inline bool is_text(const VARIANT& v)
{
    return v.vt() == VT_BSTR;
}
// Numbers, booleans, dates and numeric text; raises DISP_E_TYPEMISMATCH.
double as_double(const VARIANT& v);
// Rounded to 32 bits; raises DISP_E_OVERFLOW out of range.
std::int32_t as_int(const VARIANT& v);
// The fixed text form (dates "YYYY-MM-DD[ HH:MM:SS]").
std::wstring as_text(const VARIANT& v);
const std::vector<std::uint8_t>& as_blob(const VARIANT& v);
IUnknownPtr as_unknown(const VARIANT& v);

}  // namespace gdb
