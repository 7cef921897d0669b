/*
 * Fixed numbers shared by the window that sets them and the code that looks widgets up. They are
 * distinct, and must stay so for a lookup by id to find one widget.
 */
#pragma once
// Control ids of the desktop window's actions and panes (the "ctrlId"
// property of each widget), so that tests and scripts reach them by id.
namespace framework::ids {

inline constexpr int file_new = 57600;
inline constexpr int file_open = 57601;
inline constexpr int file_save = 57603;
// Not in numeric order: 57602 stands after 57603, so check the whole group before adding a value.
inline constexpr int file_close = 57602;
inline constexpr int file_save_as = 57604;
inline constexpr int file_exit = 57665;
inline constexpr int add_data = 33001;
inline constexpr int remove_layer = 33002;

inline constexpr int zoom_in = 33010;
inline constexpr int zoom_out = 33011;
inline constexpr int pan = 33012;
inline constexpr int full_extent = 33013;
inline constexpr int previous_extent = 33014;
inline constexpr int next_extent = 33015;
inline constexpr int select_features = 33016;
inline constexpr int clear_selection = 33017;
inline constexpr int refresh = 33018;

inline constexpr int layer_properties = 33020;
inline constexpr int attribute_table = 33021;
inline constexpr int zoom_to_layer = 33022;

inline constexpr int start_editing = 33030;
inline constexpr int stop_editing = 33031;
inline constexpr int delete_selected = 33032;
inline constexpr int move_features = 33033;

inline constexpr int extensions = 33040;

// The Extensions dialog numbers its check boxes from 33050 upwards, which leaves room for forty,
// 33050 to 33089, below this id.
inline constexpr int map_view = 33090;
inline constexpr int contents = 33091;
inline constexpr int status_message = 33100;
inline constexpr int status_coordinates = 33101;
inline constexpr int status_selection = 33102;
inline constexpr int status_scale = 33103;

}  // namespace framework::ids
