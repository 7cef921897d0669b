/*
 * Trims wide text and compares it without regard to case, one code unit at a time.
 */
#include "geoprocessing/gp_text.h"

#include <cwctype>

namespace gputils {

std::wstring trim(std::wstring_view text)
{
    constexpr std::wstring_view blanks = L" \n\t";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::wstring_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    // Both positions are inclusive, hence the + 1: for a tab, a blank, "ab" and a blank, first is
    // 2, last is 3 and two characters are kept.
    return std::wstring(text.substr(first, last - first + 1));
}

bool iequals(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

}  // namespace gputils
