#pragma once
// The windows library's entries, found at run time: in the process when a
// program linked the library, else loaded from beside this library.
#include "platform/ui/dialog_window.h"

namespace ui {

// Throw std::runtime_error when the windows library cannot be loaded.
do_modal_entry find_do_modal_entry();
create_dialog_entry find_create_dialog_entry();

// The platform message box (message_box_entry.h) through the same loading.
int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style);

}  // namespace ui
