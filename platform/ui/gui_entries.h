#pragma once
// The windows library's entry points for code that loads it at run time
// (platform/ui/classes/gui_entry.h, core_ui/gui_message_box.h): one C function
// hands them all over as a table, whose member types both sides compile
// against.
#include "platform/ui/balloon_tip.h"
#include "platform/ui/colour_dialog.h"
#include "platform/ui/colour_popup.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/help_viewer.h"
#include "platform/ui/message_box_entry.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/shell_ui.h"
#include "platform/ui/split_button.h"

struct velkor_ui_entries {
    decltype(&velkor_ui_do_modal) do_modal;
    decltype(&velkor_ui_create_dialog) create_dialog;
    decltype(&velkor_ui_message_box) message_box;
    decltype(&velkor_ui_create_progress_window) create_progress_window;
    decltype(&velkor_ui_create_split_button) create_split_button;
    decltype(&velkor_ui_create_balloon_tip) create_balloon_tip;
    decltype(&velkor_ui_show_help) show_help;
    decltype(&velkor_ui_browse_for_folder) browse_for_folder;
    decltype(&velkor_ui_choose_font) choose_font;
    decltype(&velkor_ui_choose_colour) choose_colour;
    decltype(&velkor_ui_colour_popup) colour_popup;
    decltype(&velkor_ui_track_popup_menu) track_popup_menu;
    decltype(&velkor_ui_get_open_file_name) get_open_file_name;
    decltype(&velkor_ui_open_url) open_url;
    decltype(&velkor_ui_wait_cursor) wait_cursor;
};

inline constexpr const char* velkor_ui_entries_name = "velkor_ui_entries_table";

// Every member set; lives as long as the library.
extern "C" const velkor_ui_entries* velkor_ui_entries_table();
