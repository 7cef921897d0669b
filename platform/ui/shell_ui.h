#pragma once
// Small window services seen without Qt: popup menus, the wait cursor and
// opening a link in the desktop's browser.
#include <string>
#include <vector>

namespace ui {

struct menu_item {
    int id = 0;  // 0 with empty text: a separator
    std::wstring text;
    bool checked = false;
    bool grayed = false;
    bool column_break = false;  // starts a new column (long field lists)
    std::vector<menu_item> submenu;
    // One of a set of choices: a checked item shows a bullet, not a check mark.
    bool radio = false;
};

// A plain command of a menu.
inline menu_item command_item(int id, std::wstring text)
{
    menu_item item;
    item.id = id;
    item.text = std::move(text);
    return item;
}

}  // namespace ui

// Shows the menu at (x, y) screen pixels and returns the chosen item's id,
// 0 when none was chosen. A scripted answer (scripted_answers.h) is the
// chosen id; without a GUI nothing shows and the answer is 0.
extern "C" int velkor_ui_track_popup_menu(const std::vector<ui::menu_item>& items, int x, int y);
// Shows (true) or takes back (false) the wait cursor; calls nest.
extern "C" void velkor_ui_wait_cursor(bool busy);
// Opens an http, https or file address in the desktop's default program;
// any other scheme is refused (false). While a script is active, and on the
// offscreen platform, nothing opens: the address is recorded as window "url".
extern "C" bool velkor_ui_open_url(const std::wstring& address);

// The file-open dialog for one existing file: `filter` in the host's
// "Description|pattern|..." form; a `path` given shows its folder (and
// file) first. True with the chosen path; false when
// cancelled, answered by a script, or without a GUI. A live turn of the
// driver runs on it: the name edit is file_dialog_name_id (folder_browser.h).
extern "C" bool velkor_ui_get_open_file_name(const std::wstring& filter, std::wstring& path);

namespace ui {
using get_open_file_name_entry = bool (*)(const std::wstring&, std::wstring&);
using track_popup_menu_entry = int (*)(const std::vector<menu_item>&, int, int);
using wait_cursor_entry = void (*)(bool);
using open_url_entry = bool (*)(const std::wstring&);
}  // namespace ui
