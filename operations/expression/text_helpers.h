#pragma once
// Value functions of the text functions. Positions and counts are in wide
// characters.
#include <string>

namespace velkor {

// Len: the number of UTF-16 code units.
unsigned length_helper(const std::wstring& text);
// LCase, UCase: each character mapped by the global locale's wide ctype facet.
std::wstring lcase_helper(const std::wstring& text);
std::wstring ucase_helper(const std::wstring& text);
// LTrim, RTrim, Trim: without the blanks, tabs, line feeds, vertical tabs,
// form feeds and carriage returns at the start, the end, or both.
std::wstring ltrim_helper(const std::wstring& text);
std::wstring rtrim_helper(const std::wstring& text);
std::wstring trim_helper(const std::wstring& text);
// Space: n blanks.
std::wstring space_helper(unsigned count);
// Left, Right: at most n characters from that side; never padded.
std::wstring left_helper(const std::wstring& text, unsigned count);
std::wstring right_helper(const std::wstring& text, unsigned count);
// Mid: at most `length` characters from the 0-based `start`; a start beyond
// the end throws std::out_of_range.
std::wstring mid_helper(const std::wstring& text, unsigned start, unsigned length);

}  // namespace velkor
