#pragma once
// Text without given characters at its ends.
#include <string>

namespace utils {

// The blanks readers of typed text cut: tab, carriage return, line feed, space.
inline constexpr const wchar_t* blank_set = L"\t\r\n ";

// Unicode's white space, which a pasted, fetched or stored text may carry.
inline constexpr const wchar_t* white_space_set =
    L"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A"
    L"\u2028\u2029\u202F\u205F\u3000";

// `text` without leading and trailing characters of `set`; "" when `set`
// is null or every character is in it.
std::wstring trim(const std::wstring& text, const wchar_t* set);

}  // namespace utils
