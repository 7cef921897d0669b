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

// The text of a VT_BSTR VARIANT, valid as long as the VARIANT is; any
// other type raises _com_error DISP_E_TYPEMISMATCH.
const BSTR& variant_to_bstr(const VARIANT& value);

}  // namespace utils
