/*
 * Folds only a to z by arithmetic, so results do not depend on the locale and accented letters
 * match only themselves.
 */
#include "platform/geodatabase/ascii_case.h"

namespace gdb {
namespace {

wchar_t upper_ascii(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

std::wstring to_upper_ascii(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = upper_ascii(c);
    return out;
}

bool iequals(std::wstring_view a, std::wstring_view b)
{
    // Folding never changes a length, so different lengths settle it.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper_ascii(a[i]) != upper_ascii(b[i]))
            return false;
    return true;
}

}  // namespace gdb
