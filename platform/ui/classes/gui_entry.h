#pragma once
// The windows library's entries, found at run time: in the process when a
// program linked the library, else loaded from beside this library.
#include <memory>

#include "platform/ui/balloon_tip.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/split_button.h"
#include "platform/ui/gui_entries.h"

namespace ui {

// Throw std::runtime_error when the windows library cannot be loaded.
const velkor_ui_entries& gui_entries();
do_modal_entry find_do_modal_entry();
create_dialog_entry find_create_dialog_entry();

// The platform message box (message_box_entry.h) through the same loading.
int gui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style);

// A progress window (progress_window.h); null without a GUI. Never throws:
// without the windows library progress is only counted.
std::unique_ptr<progress_window> create_progress_window(bool two_level);

// A split button (split_button.h); null without a GUI. Never throws.
std::unique_ptr<split_button> create_split_button(split_button_callbacks callbacks);

// A balloon tooltip (balloon_tip.h), hidden; null without a GUI. Never throws.
std::unique_ptr<balloon_tip> create_balloon_tip();

// help_viewer.h through the same loading: whether to open the page.
bool gui_show_help(const std::wstring& help_page, unsigned topic, bool popup);

}  // namespace ui
