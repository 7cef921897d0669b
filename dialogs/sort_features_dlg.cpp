/*
 * Moves fields between a list of available fields and an ordered list of sort keys, and turns the
 * second list into sort_fields. Each row of either list carries as item data an index into
 * entries_, which holds the field's position in the table and its direction. The selected list is
 * the only record of key order: its first row is the first key. The add, remove, move and
 * direction handlers change rows and entries_ but not sort_fields, so collect_sort_fields must run
 * before sort_fields is used, as OnOK does.
 */
#include "dialogs/sort_features_dlg.h"

#include <algorithm>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "platform/ui/classes/shell_services.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

// Positions in the image strip that OnInitDialog gives the selected list; they must keep the order
// of the bitmaps there.
constexpr int ascending_image = 0;
constexpr int descending_image = 1;

// The available list keeps its rows in ascending order of their texts.
void insert_sorted(ui::dialog_window& w, const std::wstring& text, std::intptr_t data)
{
    // Stops at the first row whose text is not less than the new one, so a duplicate text lands
    // above its equal. The comparison goes by character code: "Zone" comes before "area".
    int row = 0;
    while (row < w.item_count(res::sort_features_dlg::available_list) &&
           w.item_string(res::sort_features_dlg::available_list, row) < text)
        ++row;
    w.insert_item(res::sort_features_dlg::available_list, row, text, data);
}

}  // namespace

CSortFeaturesDlg::CSortFeaturesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                   const utils::filter_pred<ILayerPtr>* layer_filter,
                                   const utils::filter_pred<IStandaloneTablePtr>* table_filter)
    : table_tool_dlg_base(resource_id, parent, document_, layer_filter, table_filter)
{
    help_id = IDD;
    on_command(res::sort_features_dlg::add, BN_CLICKED, [this] { add_fields(); });
    on_command(res::sort_features_dlg::remove, BN_CLICKED, [this] { remove_fields(); });
    on_notify(res::sort_features_dlg::available_list, NM_DBLCLK, [this](std::intptr_t) { add_fields(); });
    on_notify(res::sort_features_dlg::selected_list, NM_DBLCLK, [this](std::intptr_t) { remove_fields(); });
    on_notify(res::sort_features_dlg::selected_list, NM_RCLICK, [this](std::intptr_t) { show_direction_menu(); });
    on_notify(res::sort_features_dlg::mover, UDN_DELTAPOS, [this](std::intptr_t position) {
        // Only the sign of the step counts, one row per notification. Going from 0 to 1 gives 1
        // and calls move_selected(-1); going back to 0 gives -1 and calls move_selected(1). The
        // new position is stored even when nothing moves, as the base for the next step.
        const int delta = static_cast<int>(position) - spin_position_;
        spin_position_ = static_cast<int>(position);
        // The up arrow raises the position and moves the rows up.
        if (delta != 0)
            move_selected(delta > 0 ? -1 : 1);
    });
}

bool CSortFeaturesDlg::OnInitDialog()
{
    table_tool_dlg_base::OnInitDialog();
    ui::dialog_window& w = *window();
    for (int id : {res::sort_features_dlg::available_list, res::sort_features_dlg::selected_list}) {
        const int width = w.item_rect(id).width - 18;
        w.insert_column(id, 0, L"Field Name", width);
    }
    w.set_image_strip(res::sort_features_dlg::selected_list, {{res::bmp::sort_ascending, res::bmp::sort_descending}});
    // The spin control reports positions; moves are the steps between them.
    w.set_range(res::sort_features_dlg::mover, -10000, 10000);
    w.set_position(res::sort_features_dlg::mover, 0);
    // Read back from the control, so the first step is measured from the position it really holds.
    spin_position_ = w.position(res::sort_features_dlg::mover);
    // Comes after the columns and the image strip are set up, because it fills the lists that use
    // them.
    on_input_changed();
    return true;
}

void CSortFeaturesDlg::on_input_changed()
{
    // There are no lists to fill before the window exists, and window() is dereferenced right
    // after this.
    if (!has_window())
        return;
    ui::dialog_window& w = *window();
    // entries_ and both lists are emptied together: a row left over from the former input would
    // index another field, or make at() throw.
    entries_.clear();
    w.reset_items(res::sort_features_dlg::available_list);
    w.reset_items(res::sort_features_dlg::selected_list);
    if (ITablePtr table = input_layer_or_table()) {
        IFieldsPtr fields = table->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            // Relies on the numeric order of esriFieldType: geometry, blob and raster come after
            // the OID type and are left out, while the object ID itself can be sorted on.
            if (field->Type() > esriFieldTypeOID)
                continue;
            // The size before push_back is the index the new entry will get. If field 1 is the
            // geometry, fields 0 and 2 become entries 0 and 1, so the row of field 2 carries 1
            // while its entry keeps field_index 2.
            insert_sorted(w, field->AliasName(), static_cast<std::intptr_t>(entries_.size()));
            entries_.push_back({i, true});
        }
    }
    // The selected list is empty by now, so with an input present this empties sort_fields too.
    collect_sort_fields();
}

void CSortFeaturesDlg::add_fields()
{
    ui::dialog_window& w = *window();
    std::vector<int> chosen = w.selected_indexes(res::sort_features_dlg::available_list);
    // Ascending order is what makes the running correction by `removed` valid in the loop below.
    std::sort(chosen.begin(), chosen.end());
    if (chosen.empty())
        return;
    // Clears the old selection so that only the newly added rows end up selected, ready to be
    // moved or given a direction.
    for (int row : w.selected_indexes(res::sort_features_dlg::selected_list))
        w.set_item_selected(res::sort_features_dlg::selected_list, row, false);
    int removed = 0;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        // Each deletion shifts the later rows up by one: with rows 2 and 5 chosen, the second is
        // found at 5 - 1 = 4.
        const int row = chosen[k] - removed;
        const std::intptr_t data = w.item_data(res::sort_features_dlg::available_list, row);
        // Keeps the entry in step with the ascending image that the new row is inserted with.
        entries_.at(static_cast<std::size_t>(data)).ascending = true;
        // Added fields go last, in the order they were added: earlier keys keep their rank.
        const int added =
            w.insert_item(res::sort_features_dlg::selected_list, w.item_count(res::sort_features_dlg::selected_list),
                          w.item_string(res::sort_features_dlg::available_list, row), data, ascending_image);
        // Deleted only after its text and data have been copied to the other list.
        w.delete_item(res::sort_features_dlg::available_list, row);
        ++removed;
        w.set_item_selected(res::sort_features_dlg::selected_list, added, true);
    }
    const int count = w.item_count(res::sort_features_dlg::available_list);
    if (count > 0) {
        // Selects the row that slid into the first removed place, so repeated adding walks down
        // the list. Taking row 1 of five selects row 1 again; taking the last two of five leaves
        // three rows, 3 < 3 fails and row 0 is selected.
        const int next = chosen.front() < count ? chosen.front() : 0;
        w.set_item_selected(res::sort_features_dlg::available_list, next, true);
    }
}

void CSortFeaturesDlg::remove_fields()
{
    ui::dialog_window& w = *window();
    std::vector<int> chosen = w.selected_indexes(res::sort_features_dlg::selected_list);
    // Sorted for the same index correction as in add_fields.
    std::sort(chosen.begin(), chosen.end());
    if (chosen.empty())
        return;
    int removed = 0;
    for (int original : chosen) {
        const int row = original - removed;
        const std::intptr_t data = w.item_data(res::sort_features_dlg::selected_list, row);
        // The direction is not remembered for a removed field.
        entries_.at(static_cast<std::size_t>(data)).ascending = true;
        // Goes back to its alphabetical place, with the same index into entries_; the insertion
        // touches the other list only, so the row numbers here still hold until the deletion.
        insert_sorted(w, w.item_string(res::sort_features_dlg::selected_list, row), data);
        w.delete_item(res::sort_features_dlg::selected_list, row);
        ++removed;
    }
    const int count = w.item_count(res::sort_features_dlg::selected_list);
    if (count > 0)
        w.set_item_selected(res::sort_features_dlg::selected_list, chosen.front() < count ? chosen.front() : 0, true);
}

// Takes out row `first` and inserts it again at `second`, which exchanges the two only when they
// are neighbours, as both callers ensure. With A, B, C, swap_rows(0, 1) leaves B, C and then puts
// A at 1: B, A, C.
void CSortFeaturesDlg::swap_rows(int first, int second)
{
    ui::dialog_window& w = *window();
    const std::wstring text = w.item_string(res::sort_features_dlg::selected_list, first);
    const std::intptr_t data = w.item_data(res::sort_features_dlg::selected_list, first);
    // Must be read before the deletion, since the inserted row is a new one and gets its selection
    // set explicitly.
    const bool was_selected = !w.selected_indexes(res::sort_features_dlg::selected_list).empty() &&
        std::ranges::count(w.selected_indexes(res::sort_features_dlg::selected_list), first) > 0;
    w.delete_item(res::sort_features_dlg::selected_list, first);
    w.insert_item(res::sort_features_dlg::selected_list, second, text, data,
                  entries_.at(static_cast<std::size_t>(data)).ascending ? ascending_image : descending_image);
    w.set_item_selected(res::sort_features_dlg::selected_list, second, was_selected);
}

// Moves each selected row one place up (negative delta) or down, keeping the selected rows in
// their relative order. Rows are handled starting from the edge they move towards, so a swap never
// disturbs the index of a row still to come.
void CSortFeaturesDlg::move_selected(int delta)
{
    ui::dialog_window& w = *window();
    std::vector<int> chosen = w.selected_indexes(res::sort_features_dlg::selected_list);
    std::sort(chosen.begin(), chosen.end());
    const int count = w.item_count(res::sort_features_dlg::selected_list);
    if (delta < 0) {
        int fixed_until = -1;  // rows up to here stay where they are
        for (int row : chosen) {
            // A selected block already at the top stays put. With rows 0, 1 and 3 chosen, 0 and 1
            // are fixed and only 3 swaps with 2. Without this, row 0 would be sent to -1 and row 1
            // would change places with row 0.
            if (row == fixed_until + 1) {
                fixed_until = row;
                continue;
            }
            swap_rows(row, row - 1);
        }
    } else {
        int fixed_from = count;
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            // The same rule at the bottom: with five rows and 1 and 4 chosen, 4 is fixed and 1
            // moves to 2.
            if (*it == fixed_from - 1) {
                fixed_from = *it;
                continue;
            }
            swap_rows(*it, *it + 1);
        }
    }
}

void CSortFeaturesDlg::show_direction_menu()
{
    ui::dialog_window& w = *window();
    std::vector<int> chosen = w.selected_indexes(res::sort_features_dlg::selected_list);
    if (chosen.empty())
        return;
    // Even with several rows selected, only the topmost one is shown in the menu and changed.
    const int row = *std::min_element(chosen.begin(), chosen.end());
    // Held by reference while the menu is open, so entries_ must not be resized in that time.
    entry& e = entries_.at(static_cast<std::size_t>(w.item_data(res::sort_features_dlg::selected_list, row)));
    // At the pointer: the menu belongs to the click or key that asked for it.
    ui::menu_item ascending = ui::command_item(1, L"Sort Ascending");
    ascending.checked = e.ascending;
    ui::menu_item descending = ui::command_item(2, L"Sort Descending");
    descending.checked = !e.ascending;
    const int choice = ui::track_popup_menu({ascending, descending}, -1, -1);
    // Any result but the two command numbers, such as a dismissed menu, leaves the direction
    // alone.
    if (choice != 1 && choice != 2)
        return;
    e.ascending = choice == 1;
    const std::wstring text = w.item_string(res::sort_features_dlg::selected_list, row);
    const std::intptr_t data = w.item_data(res::sort_features_dlg::selected_list, row);
    // The row is replaced in place to show the other image; its data still leads to the entry just
    // changed.
    w.delete_item(res::sort_features_dlg::selected_list, row);
    w.insert_item(res::sort_features_dlg::selected_list, row, text, data,
                  e.ascending ? ascending_image : descending_image);
    w.set_item_selected(res::sort_features_dlg::selected_list, row, true);
}

void CSortFeaturesDlg::collect_sort_fields()
{
    // Checked before the clearing, so without an input or a window sort_fields keeps its contents.
    if (!input_layer_or_table() || !has_window())
        return;
    sort_fields.clear();
    ui::dialog_window& w = *window();
    // Row order becomes key order: if the rows carry 1 and 0, entry 1 is the first sort key.
    for (int row = 0; row < w.item_count(res::sort_features_dlg::selected_list); ++row) {
        const entry& e = entries_.at(static_cast<std::size_t>(w.item_data(res::sort_features_dlg::selected_list, row)));
        sort_fields.push_back({e.field_index, e.ascending});
    }
}

void CSortFeaturesDlg::OnOK()
{
    run_ok([this] {
        // Comes first because the check below and the output rely on the rows as they are now.
        collect_sort_fields();
        read_id_field_name();
        if (sort_fields.empty())
            throw velkor::exception(velkor::load_string(res::str::please_select_some_fields_to_sort));
        check_output_path();
        IFieldsEditPtr fields = build_output_fields();
        // The returned position ties id_field_name to its field in validate_names, so the ID field
        // has to be added before the names are validated.
        const long id_position = add_id_field_to(fields.get());
        IFieldsPtr validated = validate_names(fields.get(), {{id_position, &id_field_name}});
        create_output(validated.get());
    });
}
