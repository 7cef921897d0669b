/*
 * Cuts a text down to the span between its first and last characters outside a given set.
 */
#include "core/text_trim.h"

namespace utils {

std::wstring trim(const std::wstring& text, const wchar_t* set)
{
    if (!set)
        return {};
    const auto first = text.find_first_not_of(set);
    // Also taken for empty text; without it, substr would throw for a start beyond the end.
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

}  // namespace utils
