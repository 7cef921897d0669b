/*
 * Makes text of numbers, C strings, COM errors and VARIANTs. The wide forms of numbers and narrow
 * strings are widened from the narrow ones, so a change to a narrow overload shows in both. Null
 * pointers become empty strings, because the std string constructors must not be given one.
 */
#include "core/value_text.h"

#include "core/bad_variant_cast.h"
#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/com/variant.h"

namespace utils {

std::string to_string(int value)
{
    return std::to_string(value);
}

std::string to_string(double value)
{
    return com::format_number(value, 6);
}

std::string to_string(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::wstring to_wstring(int value)
{
    return to_wide(to_string(value));
}

std::wstring to_wstring(double value)
{
    return to_wide(to_string(value));
}

std::wstring to_wstring(const char* text)
{
    return to_wide(to_string(text));
}

std::wstring to_wstring(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

std::wstring to_wstring(const _com_error& error)
{
    return to_wide(com_error_description(error));
}

std::wstring com_error_text(const _com_error& error)
{
    return to_wstring(error);
}

BSTR variant_to_bstr(const VARIANT& value)
{
    if (value.vt() == VT_BSTR)
        return value.bstrVal();
    // Converted into a separate VARIANT, so the caller's value keeps its type and content.
    VARIANT text;
    if (FAILED(VariantChangeType(text, value, 0, VT_BSTR)))
        throw bad_variant_cast();
    return text.bstrVal();
}

}  // namespace utils
