#pragma once
// One item of a popup menu; id 0 with no text is a separator.
#include <string>

#include "platform/ui/shell_ui.h"

namespace velkor {

inline ui::menu_item menu_entry(int id = 0, std::wstring text = {}, bool checked = false, bool grayed = false)
{
    ui::menu_item item;
    item.id = id;
    item.text = std::move(text);
    item.checked = checked;
    item.grayed = grayed;
    return item;
}

}  // namespace velkor
