#pragma once
// Conversions between wide text and narrow or UTF-8 bytes, and the display
// texts of platform values (type codes, dates, VARIANTs, COM errors). The
// ANSI code page is UTF-8 here, so a narrow round trip loses nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/geometry/geometry_type.h"

class VARIANT;
class _com_error;

namespace utils {

// Code pages callers name; all of them are UTF-8.
inline constexpr unsigned CP_ACP = 0;
inline constexpr unsigned CP_THREAD_ACP = 3;
inline constexpr unsigned CP_UTF8 = 65001;

// Narrow text in the given code page to wide text; text that is not
// well-formed UTF-8 gives "". Other code pages raise std::invalid_argument.
std::wstring to_wide(std::string_view text, unsigned code_page = CP_THREAD_ACP);
// Wide text in the ANSI code page; a lone surrogate becomes U+FFFD. Null gives "".
std::string to_narrow(std::wstring_view text);
std::string to_narrow(const wchar_t* text);
// The text passed through the ANSI code page (to_narrow, then to_wide).
std::wstring ansi_wstring(std::wstring_view text);
std::wstring ansi_wstring(const wchar_t* text);
// The string a pointer points to, or "" when that pointer is null.
std::wstring make_wstring(const wchar_t* const* text);
std::wstring bstr_to_wstring(const BSTR& text);
std::string bstr_to_string(const BSTR& text);

// UTF-16 (surrogate pairs combined, a lone low surrogate encoded as it is)
// to UTF-8. A high surrogate without its low one, or a unit beyond U+10FFFF,
// makes the result "". Null gives "".
std::string to_utf8(std::wstring_view text);
std::string to_utf8(const wchar_t* text);
// UTF-8 to wide text, one unit per code point. Overlong forms and encoded
// surrogates are taken as decoded; a stray continuation byte, a lead byte
// 11111xxx, a truncated sequence or a value beyond U+10FFFF makes the
// result "". Null gives "".
std::wstring from_utf8(std::string_view text);
std::wstring from_utf8(const char* text);

// Equal texts when letter case is ignored (the C library's folding).
bool equal_ignoring_case(std::wstring_view a, std::wstring_view b);

// "Short", "Integer", ... by esriFieldType value; "Unknown" for others.
std::string field_type_name(int field_type);
// "Null", "Point", ... by esriGeometryType value; "Unknown" for others.
std::string geometry_type_name(esriGeometryType type);

std::string to_string(std::uint16_t value);
// The number in decimal.
std::wstring long_to_wstring(long value);
// "YYYY-MM-DD", followed unless date_only by a blank and "HH:MM:SS"; ""
// for a value outside the dates the platform can break down.
std::string date_to_text(double date, bool date_only);
// The display text of a value by its type: "<Nothing>", "<Null>", numbers
// in decimal (doubles with six significant digits), booleans as -1 and 0,
// single bytes as one character, "<Type #n>" for arrays, references and
// other types.
std::string variant_to_text(const VARIANT& value);
// The lines describing a COM failure: "Error Code: n" or the system's text,
// then description, source and interface; or the descriptions of an error
// collection. Never raises: its own failure gives "Unknown error".
std::string com_error_description(const _com_error& error);

// The registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string guid_to_string(const GUID& guid);
// Reads the registry form into out (cleared first; on failure it keeps what
// was read). Fewer digits than 8, 4 and 4 are accepted in the first three
// groups; "" gives the null GUID. 0 on success, -1 on a format error.
int parse_guid(const std::string& text, GUID& out);
// 0-15 for "0"-"9", "A"-"F" and "a"-"f".
int hex_digit_value(char c);

}  // namespace utils
