#pragma once
// Numbers, C strings, BSTRs and COM errors as wide text, for messages,
// labels and edits. Numbers use the stream's default form (six significant
// digits for doubles), locale-free.
#include <string>

#include "platform/com/bstr.h"

class VARIANT;
class _com_error;

namespace utils {

std::string to_string(int value);
std::string to_string(double value);
// A null pointer gives "".
std::string to_string(const char* text);

std::wstring to_wstring(int value);
std::wstring to_wstring(double value);
std::wstring to_wstring(const char* text);
std::wstring to_wstring(const wchar_t* text);
std::wstring to_wstring(const _com_error& error);

// The description of a COM error that error boxes show after "COM Error:".
std::wstring com_error_text(const _com_error& error);

// The text of a value: a VT_BSTR as it is, any other changed to text as
// VariantChangeType does (VT_EMPTY is ""); utils::bad_variant_cast for a
// value with no text form, such as VT_NULL. The text is the caller's.
BSTR variant_to_bstr(const VARIANT& value);

}  // namespace utils
