/*
 * Names the ids of the viewer's commands and status panes, taking each number from the string
 * table so that one value stands for both the command and its text. They are compile-time
 * constants, which lets the view state use them as case labels and in its zoom table.
 */
#pragma once
// The viewer's command ids: each is the id of its prompt string.
#include "res/string_ids.h"

namespace lx::view_command {

// The eight commands from here to zoom_25 each select a fixed zoom, while zoom_in and zoom_out
// step from the one in force.
inline constexpr int page_width = res::str::view_page_width;
inline constexpr int whole_page = res::str::view_whole_page;
inline constexpr int zoom_400 = res::str::view_zoom_400;
inline constexpr int zoom_300 = res::str::view_zoom_300;
inline constexpr int zoom_200 = res::str::view_zoom_200;
inline constexpr int zoom_100 = res::str::view_zoom_100;
inline constexpr int zoom_50 = res::str::view_zoom_50;
inline constexpr int zoom_25 = res::str::view_zoom_25;
inline constexpr int first_page = res::str::view_first_page;
inline constexpr int previous_page = res::str::view_previous_page;
inline constexpr int next_page = res::str::view_next_page;
inline constexpr int last_page = res::str::view_last_page;
inline constexpr int print = res::str::view_print;
inline constexpr int print_pdf = res::str::view_print_pdf;
inline constexpr int publish_word = res::str::view_publish_word;
inline constexpr int publish_word_email = res::str::view_publish_word_email;
inline constexpr int zoom_in = res::str::view_zoom_in;
inline constexpr int zoom_out = res::str::view_zoom_out;
inline constexpr int properties = res::str::view_properties;
inline constexpr int refresh = res::str::view_refresh;
inline constexpr int close = res::str::view_close;

// Unsigned, as pane_text takes them.
inline constexpr unsigned current_page_pane = res::str::view_current_page_pane;
inline constexpr unsigned page_count_pane = res::str::view_page_count_pane;
inline constexpr unsigned zoom_pane = res::str::view_zoom_pane;

}  // namespace lx::view_command
