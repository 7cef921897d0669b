#pragma once
// Reading numbers and names out of a dialog's edit controls: the text,
// blanks cut from both ends, converted whole.
#include <string>
#include <utility>

#include "core_ui/dialog_framework.h"
#include "core/from_string.h"
#include "core/text_trim.h"

namespace utils {

std::wstring trimmed_item_text(const velkor::dialog_base& dialog, int control_id);

// The control's trimmed text as a T; throws bad_from_string_cast.
template <class T>
T item_value(const velkor::dialog_base& dialog, int control_id)
{
    if constexpr (std::is_same_v<T, std::wstring>)
        return trimmed_item_text(dialog, control_id);
    else
        return from_string<T>(trimmed_item_text(dialog, control_id));
}

// The same as {value, true}, or {zero, false} for bad text.
template <class T>
std::pair<T, bool> try_item_value(const velkor::dialog_base& dialog, int control_id)
{
    try {
        return {item_value<T>(dialog, control_id), true};
    } catch (const bad_from_string_cast&) {
        return {T{}, false};
    }
}

}  // namespace utils
