#pragma once
// Text without given characters at its ends.
#include <string>

namespace utils {

// The blanks readers of typed text cut: tab, carriage return, line feed, space.
inline constexpr const wchar_t* blank_set = L"\t\r\n ";

// `text` without leading and trailing characters of `set`; "" when `set`
// is null or every character is in it.
std::wstring trim(const std::wstring& text, const wchar_t* set);

}  // namespace utils
