#pragma once
// The context menu of the wizards' check-box lists: Check All, Uncheck all,
// Check selection, Uncheck selection, enabled by the rows' states.
#include <vector>

#include "platform/ui/dialog_window.h"

namespace velkor {

enum class check_list_command { none, check_all, uncheck_all, check_selection, uncheck_selection };

// Shows the menu whose entries carry the ids first_command .. first_command + 3
// and returns the chosen entry.
check_list_command run_check_list_menu(ui::dialog_window& window, int list_id, int first_command);

// The rows a command changes, with the state they get, in row order.
std::vector<int> rows_changed_by(ui::dialog_window& window, int list_id, check_list_command command, bool& checked);

}  // namespace velkor
