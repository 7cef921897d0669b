#include "core/text_trim.h"

namespace utils {

std::wstring trimmed(const std::wstring& text)
{
    constexpr const wchar_t* blanks = L" \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace utils
