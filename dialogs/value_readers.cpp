#include "dialogs/value_readers.h"

namespace utils {

std::wstring trim(const std::wstring& text, const wchar_t* set)
{
    if (!set)
        return {};
    const auto first = text.find_first_not_of(set);
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

std::wstring trimmed_item_text(const velkor::dialog_base& dialog, int control_id)
{
    return trim(dialog.get_item_text(control_id), blank_set);
}

}  // namespace utils
