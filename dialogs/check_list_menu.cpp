/*
 * Offers check commands for a list of check-box rows in two steps linked by the command value.
 * run_check_list_menu counts checked and highlighted rows, grays entries that would change nothing
 * and returns the choice; rows_changed_by turns that choice into the rows to flip and their new
 * state. Neither writes to the list, so applying the change is left to the caller.
 */
#include "dialogs/check_list_menu.h"

#include <algorithm>

#include "core/resource_text.h"
#include "platform/ui/classes/shell_services.h"
#include "platform/ui/window_messages.h"
#include "res/string_ids.h"

namespace velkor {

check_list_command run_check_list_menu(ui::dialog_window& window, int list_id, int first_command)
{
    const int rows = window.item_count(list_id);
    const std::vector<int> highlighted = window.selected_indexes(list_id);
    int checked = 0;
    for (int row = 0; row < rows; ++row)
        checked += window.item_check(list_id, row) == BST_CHECKED ? 1 : 0;
    const int highlighted_checked =
        static_cast<int>(std::count_if(highlighted.begin(), highlighted.end(),
                                       [&](int row) { return window.item_check(list_id, row) == BST_CHECKED; }));
    const int s = static_cast<int>(highlighted.size());
    const auto item = [](int id, unsigned text, bool grayed) {
        ui::menu_item made;
        made.id = id;
        made.text = load_string(text);
        made.grayed = grayed;
        return made;
    };
    // With 5 rows, 2 of them checked, and 3 highlighted of which 1 is checked, all four entries
    // are enabled. An empty list has checked == rows == 0, which grays both of the first two.
    const std::vector<ui::menu_item> items = {
        item(first_command, res::str::check_all, checked == rows),
        item(first_command + 1, res::str::uncheck_all, checked == 0),
        ui::menu_item{},
        item(first_command + 2, res::str::check_selection, s < 1 || s == highlighted_checked),
        item(first_command + 3, res::str::uncheck_selection, !(s > 0 && highlighted_checked > 0)),
    };
    const int chosen = ui::track_popup_menu(items, -1, -1);
    if (chosen < first_command || chosen > first_command + 3)
        return check_list_command::none;
    // The entry's offset plus one is the enum value, because none is 0: first_command + 2 gives 3,
    // check_selection. Entries and enumerators must keep the same order.
    return static_cast<check_list_command>(chosen - first_command + 1);
}

std::vector<int> rows_changed_by(ui::dialog_window& window, int list_id, check_list_command command, bool& checked)
{
    checked = command == check_list_command::check_all || command == check_list_command::check_selection;
    std::vector<int> rows;
    if (command == check_list_command::check_all || command == check_list_command::uncheck_all) {
        for (int row = 0; row < window.item_count(list_id); ++row)
            rows.push_back(row);
    } else if (command != check_list_command::none) {
        rows = window.selected_indexes(list_id);
    }
    // Rows already in the wanted state drop out, so that only real changes are returned.
    std::erase_if(rows, [&](int row) { return (window.item_check(list_id, row) == BST_CHECKED) == checked; });
    return rows;
}

}  // namespace velkor
