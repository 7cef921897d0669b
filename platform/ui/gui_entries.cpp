/*
 * Collects the library's entry points in one constant table, so that a loader looks up a single
 * symbol and calls the rest through typed pointers.
 */
#include "platform/ui/gui_entries.h"

extern "C" const velkor_ui_entries* velkor_ui_entries_table()
{
    // Designated initializers must follow the member order of the struct; a member left out here
    // would be null.
    static const velkor_ui_entries table{
        .do_modal = &velkor_ui_do_modal,
        .create_dialog = &velkor_ui_create_dialog,
        .message_box = &velkor_ui_message_box,
        .create_progress_window = &velkor_ui_create_progress_window,
        .create_split_button = &velkor_ui_create_split_button,
        .create_balloon_tip = &velkor_ui_create_balloon_tip,
        .show_help = &velkor_ui_show_help,
        .browse_for_folder = &velkor_ui_browse_for_folder,
        .choose_font = &velkor_ui_choose_font,
        .choose_colour = &velkor_ui_choose_colour,
        .colour_popup = &velkor_ui_colour_popup,
        .track_popup_menu = &velkor_ui_track_popup_menu,
        .get_open_file_name = &velkor_ui_get_open_file_name,
        .open_url = &velkor_ui_open_url,
        .wait_cursor = &velkor_ui_wait_cursor,
    };
    return &table;
}
