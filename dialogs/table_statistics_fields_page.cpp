/*
 * Shows the source's fields as a check list and carries each check, uncheck and hide over to
 * wizard_.fields. A row's item data is the position of its entry there, so the link survives when
 * hidden entries leave the list and row numbers shift. While the page changes the list itself it
 * raises filling_, so that the change notices this causes are not taken for clicks in
 * list_changed(). User actions end in update_selected_label(), which also renews the wizard's
 * summary.
 */
#include <algorithm>
#include <utility>

#include "core_ui/dialog_framework.h"
#include "core/resource_text.h"
#include "dialogs/check_list_menu.h"
#include "dialogs/table_statistics_dlg.h"
#include "dialogs/table_statistics_pages.h"
#include "platform/ui/scoped_value.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

CTSW_Fields::CTSW_Fields(CTableStatisticsDlg& wizard)
    : CWizardBasePage(res::table_statistics_fields_page::IDD,
                      velkor::dialog_script(res::table_statistics_fields_page::IDD)),
      wizard_(wizard)
{
    on_notify(res::table_statistics_fields_page::field_list, LVN_ITEMCHANGED,
              [this](std::intptr_t row) { list_changed(static_cast<int>(row)); });
    on_command(res::table_statistics_fields_page::hide_box, BN_CLICKED, [this] { hide_unselected_clicked(); });
    on_notify(res::table_statistics_fields_page::field_list, NM_RCLICK, [this](std::intptr_t) { run_menu(); });
}

// Applies the menu's command to several rows at once. rows_changed_by() gives the rows and the
// state they are to take; each row is then handled as in list_changed(), but the labels are
// renewed once at the end.
void CTSW_Fields::run_menu()
{
    const velkor::check_list_command command =
        velkor::run_check_list_menu(*window(), res::table_statistics_fields_page::field_list, 4097);
    bool checked = false;
    const std::vector<int> rows =
        velkor::rows_changed_by(*window(), res::table_statistics_fields_page::field_list, command, checked);
    const bool hide = IsDlgButtonChecked(res::table_statistics_fields_page::hide_box) == BST_CHECKED;
    ui::scoped_value filling(filling_, true);
    // Goes from the last entry to the first because rows may be deleted on the way: deleting row 3
    // leaves row 1 in place, while deleting row 1 first would turn row 3 into row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int index = static_cast<int>(window()->item_data(res::table_statistics_fields_page::field_list, *it));
        window()->set_item_check(res::table_statistics_fields_page::field_list, *it,
                                 checked ? BST_CHECKED : BST_UNCHECKED);
        if (checked) {
            wizard_.fields.select(index, true);
        } else if (hide) {
            wizard_.fields.hide(index, true);
            window()->delete_item(res::table_statistics_fields_page::field_list, *it);
        } else {
            wizard_.fields.select(index, false);
        }
    }
    filling.restore();
    update_selected_label();
}

bool CTSW_Fields::OnInitDialog()
{
    CWizardBasePage::OnInitDialog();
    // A narrow check column, the rest shared evenly.
    const int share =
        std::max(20, (window()->item_rect(res::table_statistics_fields_page::field_list).width - 28 - 4) / 4);
    window()->insert_column(res::table_statistics_fields_page::field_list, 0, L"", 28);
    int column = 1;
    for (unsigned id : {res::str::wizard_name, res::str::wizard_alias, res::str::wizard_type, res::str::index})
        window()->insert_column(res::table_statistics_fields_page::field_list, column++, velkor::load_string(id),
                                share);
    return true;
}

// Puts the entry where it belongs among the visible ones by counting the entries before it that
// are not hidden. With entry 1 hidden, entry 3 goes to row 2, after entries 0 and 2.
void CTSW_Fields::insert_row(int field_index, bool checked)
{
    int position = 0;
    for (int i = 0; i < field_index; ++i) {
        if (!wizard_.fields.at(i).hidden)
            ++position;
    }
    const TableStatisticsField& field = wizard_.fields.at(field_index);
    // Callers have already raised filling_ and go on changing the list after this returns, so it
    // must stay raised for them.
    const ui::scoped_value filling(filling_, true);
    const int row = window()->insert_item(res::table_statistics_fields_page::field_list, position, L"", field_index);
    window()->set_subitem_text(res::table_statistics_fields_page::field_list, row, 1, field.name);
    window()->set_subitem_text(res::table_statistics_fields_page::field_list, row, 2, field.alias);
    window()->set_subitem_text(res::table_statistics_fields_page::field_list, row, 3, field.type_text);
    // This is the field's own index, the one build_plan() passes on; field_index is just the
    // entry's place in wizard_.fields.
    window()->set_subitem_text(res::table_statistics_fields_page::field_list, row, 4, std::to_wstring(field.index));
    window()->set_item_check(res::table_statistics_fields_page::field_list, row, checked ? BST_CHECKED : BST_UNCHECKED);
}

void CTSW_Fields::on_activate()
{
    // Refilled after a change of fields and not at each visit, so going back and forth keeps the
    // user's checks and hidden rows.
    if (!wizard_.fields_changed)
        return;
    ui::scoped_value filling(filling_, true);
    window()->reset_items(res::table_statistics_fields_page::field_list);
    for (int i = 0; i < wizard_.fields.size(); ++i)
        insert_row(i, true);
    filling.restore();
    SetDlgItemText(res::table_statistics_fields_page::total_label,
                   velkor::load_string(res::str::total_fields_count) + L" " + std::to_wstring(wizard_.fields.size()));
    wizard_.fields_changed = false;
    update_selected_label();
}

void CTSW_Fields::update_selected_label()
{
    const int count = wizard_.fields.selected_count();
    SetDlgItemText(res::table_statistics_fields_page::selected_label,
                   L"(" + std::to_wstring(count) + L" " +
                       velkor::load_string(count == 1 ? res::str::field_is : res::str::fields_are) + L" " +
                       velkor::load_string(res::str::table_statistics_fields_selected) + L")");
    wizard_.refresh_summary();
}

// LVN_ITEMCHANGED also comes when the focus or highlight moves, so the check is compared with the
// stored state and a notice without a difference is dropped. Unchecking a row while the hide box
// is on removes the row as well.
void CTSW_Fields::list_changed(int row)
{
    if (filling_ || row < 0 || row >= window()->item_count(res::table_statistics_fields_page::field_list))
        return;
    const int index = static_cast<int>(window()->item_data(res::table_statistics_fields_page::field_list, row));
    const bool checked = window()->item_check(res::table_statistics_fields_page::field_list, row) == BST_CHECKED;
    if (checked == wizard_.fields.at(index).selected)
        return;
    if (checked) {
        wizard_.fields.select(index, true);
    } else if (IsDlgButtonChecked(res::table_statistics_fields_page::hide_box) == BST_CHECKED) {
        wizard_.fields.hide(index, true);
        ui::scoped_value filling(filling_, true);
        window()->delete_item(res::table_statistics_fields_page::field_list, row);
        filling.restore();
    } else {
        wizard_.fields.select(index, false);
    }
    update_selected_label();
}

// Hiding walks upwards from the last row so that deletions do not shift rows still to be visited.
// Showing walks the entries in ascending order and clears each hidden flag in turn, so
// insert_row() counts the ones already restored: with 1 and 2 hidden, entry 1 returns to row 1 and
// entry 2 to row 2. They return unchecked.
void CTSW_Fields::hide_unselected_clicked()
{
    ui::scoped_value filling(filling_, true);
    if (IsDlgButtonChecked(res::table_statistics_fields_page::hide_box) == BST_CHECKED) {
        for (int row = window()->item_count(res::table_statistics_fields_page::field_list) - 1; row >= 0; --row) {
            if (window()->item_check(res::table_statistics_fields_page::field_list, row) != BST_CHECKED) {
                wizard_.fields.hide(
                    static_cast<int>(window()->item_data(res::table_statistics_fields_page::field_list, row)), true);
                window()->delete_item(res::table_statistics_fields_page::field_list, row);
            }
        }
    } else {
        for (int i = 0; i < wizard_.fields.size(); ++i) {
            if (wizard_.fields.at(i).hidden) {
                wizard_.fields.hide(i, false);
                insert_row(i, false);
            }
        }
    }
    filling.restore();
    update_selected_label();
}

bool CTSW_Fields::on_next()
{
    return wizard_.check_fields();
}

// Going back is held to the same rule as going on: the page cannot be left this way without a
// selected field.
bool CTSW_Fields::on_back()
{
    return wizard_.check_fields();
}
