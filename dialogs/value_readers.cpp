/*
 * Gives a dialog control's text with blanks cut from both ends.
 */
#include "dialogs/value_readers.h"

namespace utils {

std::wstring trimmed_item_text(const velkor::dialog_base& dialog, int control_id)
{
    return trim(dialog.get_item_text(control_id), blank_set);
}

}  // namespace utils
