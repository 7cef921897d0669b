/*
 * Implements the text functions on whole strings, returning new ones and leaving the arguments
 * alone. The length counts UTF-16 units while the slicing functions count wide characters, so the
 * two disagree on text beyond U+FFFF.
 */
#include "operations/expression/text_helpers.h"

#include <cstdint>
#include <locale>

namespace velkor {
namespace {

constexpr const wchar_t* white_space = L" \t\n\v\f\r";

}  // namespace

unsigned length_helper(const std::wstring& text)
{
    // Wide characters are code points here; one beyond U+FFFF is two UTF-16 units.
    std::size_t units = text.size();
    // A single character U+1F600 has size 1 and gets one more here, giving 2.
    for (wchar_t c : text)
        if (static_cast<std::uint32_t>(c) > 0xFFFF)
            ++units;
    return static_cast<unsigned>(units);
}

std::wstring lcase_helper(const std::wstring& text)
{
    std::wstring result = text;
    // The facet maps character by character in place, so the length cannot change.
    std::use_facet<std::ctype<wchar_t>>(std::locale()).tolower(result.data(), result.data() + result.size());
    return result;
}

std::wstring ucase_helper(const std::wstring& text)
{
    std::wstring result = text;
    std::use_facet<std::ctype<wchar_t>>(std::locale()).toupper(result.data(), result.data() + result.size());
    return result;
}

std::wstring ltrim_helper(const std::wstring& text)
{
    const auto first = text.find_first_not_of(white_space);
    // Text of nothing but white space gives npos, and substr(npos) would throw.
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

std::wstring rtrim_helper(const std::wstring& text)
{
    const auto last = text.find_last_not_of(white_space);
    return last == std::wstring::npos ? std::wstring() : text.substr(0, last + 1);
}

std::wstring trim_helper(const std::wstring& text)
{
    return rtrim_helper(ltrim_helper(text));
}

std::wstring space_helper(unsigned count)
{
    return std::wstring(count, L' ');
}

std::wstring left_helper(const std::wstring& text, unsigned count)
{
    return text.substr(0, count);
}

std::wstring right_helper(const std::wstring& text, unsigned count)
{
    // The size test keeps the unsigned subtraction from wrapping: "abc" with 2 starts at 1 and
    // gives "bc", with 5 it returns whole.
    return text.size() < count ? text : text.substr(text.size() - count);
}

std::wstring mid_helper(const std::wstring& text, unsigned start, unsigned length)
{
    // A start equal to the size gives empty text, and an overlong length is cut: "abc", 1, 5 gives
    // "bc".
    return text.substr(start, length);
}

}  // namespace velkor
