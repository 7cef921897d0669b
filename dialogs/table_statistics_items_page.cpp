/*
 * Lets the user choose the statistics and field properties and name their output columns. Both
 * kinds share one list, but each has its own hide box and hidden count, with is_property deciding
 * which applies. A row's item data is the item's id, through which wizard_.items is read and
 * changed. filling_ marks changes made by the page itself, so their notices are ignored.
 * current_row_ remembers the row whose name stands in the edit box and is set to -2 when rows have
 * moved, which forces current_row_changed() to load the name again.
 */
#include <algorithm>
#include <utility>

#include "core_ui/dialog_framework.h"
#include "core/field_utils.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "dialogs/check_list_menu.h"
#include "dialogs/table_statistics_dlg.h"
#include "dialogs/table_statistics_pages.h"
#include "platform/ui/scoped_value.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

}  // namespace

CTSW_Statistics::CTSW_Statistics(CTableStatisticsDlg& wizard)
    : CWizardBasePage(res::table_statistics_items_page::IDD,
                      velkor::dialog_script(res::table_statistics_items_page::IDD)),
      wizard_(wizard)
{
    on_notify(res::table_statistics_items_page::item_list, LVN_ITEMCHANGED,
              [this](std::intptr_t row) { list_changed(static_cast<int>(row)); });
    on_command(res::table_statistics_items_page::hide_statistics_box, BN_CLICKED, [this] { hide_clicked(true); });
    on_command(res::table_statistics_items_page::hide_properties_box, BN_CLICKED, [this] { hide_clicked(false); });
    on_notify(res::table_statistics_items_page::item_list, NM_RCLICK, [this](std::intptr_t) { run_menu(); });
    // A new name is taken when the edit box loses the focus. If rename_current() refuses it, the
    // stored name is put back, so the box does not go on showing a name that the item lacks.
    // Without a current row there is nothing to rename.
    on_command(res::table_statistics_items_page::name_edit, EN_KILLFOCUS, [this] {
        if (current_row_ >= 0 && !rename_current(GetDlgItemText(res::table_statistics_items_page::name_edit)))
            SetDlgItemText(res::table_statistics_items_page::name_edit,
                           wizard_.items
                               .at(static_cast<int>(
                                   window()->item_data(res::table_statistics_items_page::item_list, current_row_)))
                               .output_name);
    });
}

void CTSW_Statistics::run_menu()
{
    const velkor::check_list_command command =
        velkor::run_check_list_menu(*window(), res::table_statistics_items_page::item_list, 4101);
    bool checked = false;
    const std::vector<int> rows =
        velkor::rows_changed_by(*window(), res::table_statistics_items_page::item_list, command, checked);
    ui::scoped_value filling(filling_, true);
    // Last entry first, so that a deleted row does not shift those still to be handled.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int id = static_cast<int>(window()->item_data(res::table_statistics_items_page::item_list, *it));
        window()->set_item_check(res::table_statistics_items_page::item_list, *it,
                                 checked ? BST_CHECKED : BST_UNCHECKED);
        if (checked) {
            // The hide box is looked up for each row, because the rows may mix statistics and
            // properties and one kind can be hiding while the other is not.
            wizard_.items.select(id, true);
        } else if (IsDlgButtonChecked(wizard_.items.at(id).is_property
                                          ? res::table_statistics_items_page::hide_properties_box
                                          : res::table_statistics_items_page::hide_statistics_box) == BST_CHECKED) {
            wizard_.items.hide(id, true);
            window()->delete_item(res::table_statistics_items_page::item_list, *it);
            // A negative index means no row, and -1 is the usual value for that in Windows lists.
            // With -1 here, a list left without a current row would look unchanged and the edit
            // box would keep the deleted item's name; -2 differs from both cases.
            current_row_ = -2;
        } else {
            wizard_.items.select(id, false);
        }
    }
    filling.restore();
    update_hidden_labels();
    current_row_changed();
}

bool CTSW_Statistics::OnInitDialog()
{
    CWizardBasePage::OnInitDialog();
    // The hide boxes start from the wizard's members, and their labels are shown just while the
    // matching box is on.
    CheckDlgButton(res::table_statistics_items_page::hide_statistics_box,
                   wizard_.hide_unselected_statistics ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::table_statistics_items_page::hide_properties_box,
                   wizard_.hide_unselected_properties ? BST_CHECKED : BST_UNCHECKED);
    window()->show_item(res::table_statistics_items_page::hidden_statistics_label, wizard_.hide_unselected_statistics);
    window()->show_item(res::table_statistics_items_page::hidden_properties_label, wizard_.hide_unselected_properties);
    // Three columns share the width that the check column leaves: a list 332 wide gives (332 - 28
    // - 4) / 3 = 100 each, and never less than 20.
    const int share =
        std::max(20, (window()->item_rect(res::table_statistics_items_page::item_list).width - 28 - 4) / 3);
    window()->insert_column(res::table_statistics_items_page::item_list, 0, L"", 28);
    int column = 1;
    for (unsigned id : {res::str::name_second, res::str::wizard_field_name, res::str::type_second})
        window()->insert_column(res::table_statistics_items_page::item_list, column++, velkor::load_string(id), share);
    ui::scoped_value filling(filling_, true);
    for (const TableStatisticsItem& item : wizard_.items.entries()) {
        if (!item.hidden)
            insert_row(item.id);
    }
    filling.restore();
    // No item is loaded yet, so there is no name to edit; current_row_changed() opens the box once
    // a row is current.
    window()->set_read_only(res::table_statistics_items_page::name_edit, true);
    update_hidden_labels();
    return true;
}

// Uses the id both as the item's name and as its place in wizard_.items, so the two must be equal.
// The row is the number of visible items with a smaller id: with 1 and 2 hidden, item 4 goes to
// row 2, after items 0 and 3.
void CTSW_Statistics::insert_row(int id)
{
    int position = 0;
    for (int i = 0; i < id; ++i) {
        if (!wizard_.items.at(i).hidden)
            ++position;
    }
    const TableStatisticsItem& item = wizard_.items.at(id);
    const ui::scoped_value filling(filling_, true);
    const int row = window()->insert_item(res::table_statistics_items_page::item_list, position, L"", id);
    window()->set_subitem_text(res::table_statistics_items_page::item_list, row, 1, item.key);
    window()->set_subitem_text(res::table_statistics_items_page::item_list, row, 2, item.output_name);
    window()->set_subitem_text(
        res::table_statistics_items_page::item_list, row, 3,
        velkor::load_string(item.is_property ? res::str::tsw_statistics_property : res::str::statistic));
    window()->set_item_check(res::table_statistics_items_page::item_list, row,
                             item.selected ? BST_CHECKED : BST_UNCHECKED);
}

// Shows how many items of each kind are hidden, with the singular word for exactly 1 and the
// plural for 0 as for 2. It also renews the wizard's summary, so callers that change a selection
// call it even when nothing was hidden.
void CTSW_Statistics::update_hidden_labels()
{
    const auto label = [](int count, unsigned one, unsigned many) {
        return L"(" + std::to_wstring(count) + L" " + velkor::load_string(count == 1 ? one : many) + L" " +
            velkor::load_string(res::str::hidden) + L")";
    };
    SetDlgItemText(res::table_statistics_items_page::hidden_statistics_label,
                   label(wizard_.items.hidden_statistics(), 15801, 15802));
    SetDlgItemText(res::table_statistics_items_page::hidden_properties_label,
                   label(wizard_.items.hidden_properties(), 15803, res::str::properties_are));
    wizard_.refresh_summary();
}

void CTSW_Statistics::current_row_changed()
{
    const int current = window()->current_index(res::table_statistics_items_page::item_list);
    // Notices for the row already loaded stop here, so toggling its check does not write over the
    // text in the edit box.
    if (current == current_row_)
        return;
    current_row_ = current;
    // The index is checked against the item count too, so item data is never read for a row that
    // is gone. Without an item the box is emptied and locked.
    const bool has_item = current >= 0 && current < window()->item_count(res::table_statistics_items_page::item_list);
    SetDlgItemText(
        res::table_statistics_items_page::name_edit,
        has_item ? wizard_.items
                       .at(static_cast<int>(window()->item_data(res::table_statistics_items_page::item_list, current)))
                       .output_name
                 : L"");
    window()->set_read_only(res::table_statistics_items_page::name_edit, !has_item);
}

// One notice serves two purposes: a changed check is carried over to the item, and a moved
// highlight loads another name. The second part therefore runs even when the check is unchanged or
// the row is out of range.
void CTSW_Statistics::list_changed(int row)
{
    if (filling_)
        return;
    if (row >= 0 && row < window()->item_count(res::table_statistics_items_page::item_list)) {
        const int id = static_cast<int>(window()->item_data(res::table_statistics_items_page::item_list, row));
        const TableStatisticsItem& item = wizard_.items.at(id);
        const bool checked = window()->item_check(res::table_statistics_items_page::item_list, row) == BST_CHECKED;
        // The list also sends this notice for changes of focus and highlight; comparing with the
        // stored state leaves just the real changes of a check.
        if (checked != item.selected) {
            const bool hides =
                IsDlgButtonChecked(item.is_property
                                       ? res::table_statistics_items_page::hide_properties_box
                                       : res::table_statistics_items_page::hide_statistics_box) == BST_CHECKED;
            if (checked) {
                wizard_.items.select(id, true);
            } else if (hides) {
                wizard_.items.hide(id, true);
                // Deleting the row can send notices of its own, which would re-enter this method
                // with row numbers that no longer fit.
                ui::scoped_value filling(filling_, true);
                window()->delete_item(res::table_statistics_items_page::item_list, row);
                filling.restore();
                current_row_ = -2;
            } else {
                wizard_.items.select(id, false);
            }
            update_hidden_labels();
        }
    }
    current_row_changed();
}

// Serves both hide boxes. The test is_property != statistics picks the items of the clicked kind:
// for statistics = true it matches items whose is_property is false, and the other way round.
// Items of the other kind keep their rows.
void CTSW_Statistics::hide_clicked(bool statistics)
{
    const int box = statistics ? res::table_statistics_items_page::hide_statistics_box
                               : res::table_statistics_items_page::hide_properties_box;
    const bool hide = IsDlgButtonChecked(box) == BST_CHECKED;
    (statistics ? wizard_.hide_unselected_statistics : wizard_.hide_unselected_properties) = hide;
    window()->show_item(statistics ? res::table_statistics_items_page::hidden_statistics_label
                                   : res::table_statistics_items_page::hidden_properties_label,
                        hide);
    ui::scoped_value filling(filling_, true);
    if (hide) {
        // From the last row up, since each deletion moves the rows below it.
        for (int row = window()->item_count(res::table_statistics_items_page::item_list) - 1; row >= 0; --row) {
            const int id = static_cast<int>(window()->item_data(res::table_statistics_items_page::item_list, row));
            if (window()->item_check(res::table_statistics_items_page::item_list, row) != BST_CHECKED &&
                wizard_.items.at(id).is_property != statistics) {
                wizard_.items.hide(id, true);
                window()->delete_item(res::table_statistics_items_page::item_list, row);
            }
        }
    } else {
        // Items come back in the order of entries(), each one unhidden before its row is inserted,
        // so that later ones count it when insert_row() works out their place.
        for (const TableStatisticsItem& item : wizard_.items.entries()) {
            if (item.hidden && item.is_property != statistics) {
                wizard_.items.hide(item.id, false);
                insert_row(item.id);
            }
        }
    }
    filling.restore();
    // The same row number may now stand for another item: if row 2 was current and rows above it
    // went away, a new row 2 holds a different name. The reset makes the edit box load again.
    current_row_ = -2;
    current_row_changed();
    update_hidden_labels();
}

// Gives the highlighted item a new output name, or shows a message and returns false. The row is
// asked from the list itself, and the item is changed after all the tests, so a refusal leaves
// everything as it was.
bool CTSW_Statistics::rename_current(const std::wstring& name)
{
    const int row = window()->current_index(res::table_statistics_items_page::item_list);
    if (row < 0)
        return false;
    const int id = static_cast<int>(window()->item_data(res::table_statistics_items_page::item_list, row));
    const TableStatisticsItem& item = wizard_.items.at(id);
    // A name that differs just in case, such as Mean and MEAN, skips the tests: it was accepted
    // before, and the comparison with the other items ignores case as well.
    if (!utils::equal_ignoring_case(name, item.output_name)) {
        if (!utils::is_valid_field_name(name)) {
            velkor::message_box(velkor::format_string_1(res::str::field_name_is_not_allowed, name), MB_ICONHAND);
            return false;
        }
        // Hidden and unselected items are compared too, because they can be selected later and
        // would then become columns of the same table. The item's own id is left out.
        for (const TableStatisticsItem& other : wizard_.items.entries()) {
            if (other.id != id && utils::equal_ignoring_case(other.output_name, name)) {
                velkor::message_box(velkor::format_string_1(res::str::name_duplicate, name), MB_ICONHAND);
                return false;
            }
        }
    }
    wizard_.items.rename(id, name);
    // Writing the cell can send a change notice, which is not to be handled as a click.
    ui::scoped_value filling(filling_, true);
    window()->set_subitem_text(res::table_statistics_items_page::item_list, row, 2, name);
    filling.restore();
    wizard_.refresh_summary();
    return true;
}

// Leaving backwards needs at least one selected item; at Finish the wizard's on_finish() makes the
// same check.
bool CTSW_Statistics::on_back()
{
    return wizard_.check_items();
}
