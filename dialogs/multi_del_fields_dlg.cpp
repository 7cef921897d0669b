/*
 * Lists the fields of a chosen table and hands the names of the selected rows back to the caller.
 * A table change runs on_table_changed(), which rebuilds the list together with listed_fields_,
 * the map from list row to field index that OnOK() later reads. Those two and table_fields_ must
 * describe the same table. The caller reads table and fields_to_delete after the dialog has ended
 * with IDOK.
 */
#include "dialogs/multi_del_fields_dlg.h"

#include <algorithm>

#include "core/layer_utils.h"
#include "core/map_access.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

// Kept for the Type column; the Name column gets the rest: a list 300 wide gives it 300 - 96 - 4 =
// 200.
constexpr int type_column_width = 96;

}  // namespace

// The field filter is cloned, so the caller's object need not outlive this dialog.
MultiDelFieldsDlg::MultiDelFieldsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                     const utils::filter_pred<IFieldPtr>* field_filter,
                                     const utils::filter_pred<ITablePtr>* table_filter)
    : esri_dialog_base(resource_id, parent, document_), field_filter_(field_filter ? field_filter->clone() : nullptr)
{
    help_id = IDD;
    if (document)
        focus_map_ = document->FocusMap();
    table_combo_.set_filter(table_filter);
    on_command(res::multi_del_fields_dlg::table_combo, CBN_SELCHANGE, [this] {
        try {
            on_table_changed();
        } catch (...) {
            velkor::show_handler_failure(res::str::handler_com_error, L"\n", res::str::handler_unknown_exception);
        }
    });
    on_notify(res::multi_del_fields_dlg::field_list, LVN_ITEMCHANGED, [this](std::intptr_t) { update_count(); });
    on_command(res::multi_del_fields_dlg::all, BN_CLICKED, [this] { select_rows(0); });
    on_command(res::multi_del_fields_dlg::none, BN_CLICKED, [this] { select_rows(1); });
    on_command(res::multi_del_fields_dlg::inverse, BN_CLICKED, [this] { select_rows(2); });
}

bool MultiDelFieldsDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    const int width = w.item_rect(res::multi_del_fields_dlg::field_list).width;
    w.insert_column(res::multi_del_fields_dlg::field_list, 0, L"Name", width - type_column_width - 4);
    w.insert_column(res::multi_del_fields_dlg::field_list, 1, L"Type", type_column_width);
    table_combo_.SubclassDlgItem(res::multi_del_fields_dlg::table_combo, *this);
    table_combo_.set_map(focus_map_.get());
    table_combo_.fill();

    // The table chosen in the table of contents comes first.
    ITablePtr preselected;
    if (ILayerPtr layer = utils::selected_layer(document.get())) {
        if (IAttributeTablePtr attributes{layer})
            preselected = attributes->AttributeTable();
    }
    if (!preselected) {
        if (IAttributeTablePtr attributes{utils::selected_table(document.get())})
            preselected = attributes->AttributeTable();
    }
    if (preselected) {
        int item = 0;
        for (int i = 0; i < table_combo_.GetCount(); ++i) {
            table_combo_.SetCurSel(i);
            // Selecting from code sends no CBN_SELCHANGE, so the combo is notified by hand before
            // selected_table() is asked.
            table_combo_.OnReflectedCommand(CBN_SELCHANGE);
            if (table_combo_.selected_table().get() == preselected.get()) {
                item = i;
                break;
            }
        }
        // Without a match item is still 0, so the first table is chosen instead of the last one
        // tried.
        table_combo_.SetCurSel(item);
        table_combo_.OnReflectedCommand(CBN_SELCHANGE);
    }
    try {
        on_table_changed();
    } catch (...) {
        velkor::show_handler_failure(res::str::handler_com_error, L"\n", res::str::handler_unknown_exception);
    }
    return true;
}

// Old rows and indexes are dropped before the null check, so without a table the dialog shows an
// empty list and a zero count. The exception raised then is caught and shown by both callers.
void MultiDelFieldsDlg::on_table_changed()
{
    ui::dialog_window& w = *window();
    table = table_combo_.selected_table();
    w.reset_items(res::multi_del_fields_dlg::field_list);
    listed_fields_.clear();
    table_fields_ = nullptr;
    if (!table) {
        update_count();
        throw _com_error(E_POINTER);
    }
    table_fields_ = table->Fields();
    for (long i = 0; i < table_fields_->FieldCount(); ++i) {
        IFieldPtr field = table_fields_->Field(i);
        if (!utils::filter_accepts(field_filter_.get(), field))
            continue;
        // Row and index are added together: with fields 0 and 1 filtered out, row 0 stands for
        // field 2. Sorting the list would break this pairing.
        listed_fields_.push_back(i);
        const int row = w.add_item(res::multi_del_fields_dlg::field_list, field->Name());
        w.set_subitem_text(res::multi_del_fields_dlg::field_list, row, 1,
                           utils::from_utf8(utils::field_type_name(field->Type())));
    }
    update_count();
}

void MultiDelFieldsDlg::update_count()
{
    if (!has_window())
        return;
    const auto selected = window()->selected_indexes(res::multi_del_fields_dlg::field_list).size();
    std::wstring text = velkor::load_string(res::str::d_d_fields_selected);
    // Each number replaces the first %d still left, so with 2 of 7 rows selected the first %d
    // becomes 2 and the second 7.
    for (const std::wstring& number :
         {std::to_wstring(selected), std::to_wstring(window()->item_count(res::multi_del_fields_dlg::field_list))}) {
        if (const auto at = text.find(L"%d"); at != std::wstring::npos)
            text.replace(at, 2, number);
    }
    SetDlgItemText(res::multi_del_fields_dlg::count, text);
}

// Mode 0 selects all rows, 1 clears them and any other value inverts. The selection is read once
// before the loop, so changes made on the way do not affect later rows.
void MultiDelFieldsDlg::select_rows(int mode)
{
    ui::dialog_window& w = *window();
    const std::vector<int> selected = w.selected_indexes(res::multi_del_fields_dlg::field_list);
    for (int row = 0; row < w.item_count(res::multi_del_fields_dlg::field_list); ++row) {
        const bool is_selected = std::find(selected.begin(), selected.end(), row) != selected.end();
        const bool want = mode == 0 ? true : mode == 1 ? false : !is_selected;
        if (want != is_selected)
            w.set_item_selected(res::multi_del_fields_dlg::field_list, row, want);
    }
    w.set_focus(res::multi_del_fields_dlg::field_list);
    update_count();
}

void MultiDelFieldsDlg::OnOK()
{
    fields_to_delete.clear();
    std::vector<int> rows = window()->selected_indexes(res::multi_del_fields_dlg::field_list);
    // Nothing selected still closes with IDOK; fields_to_delete is then empty.
    if (rows.empty())
        return EndDialog(IDOK);
    std::sort(rows.begin(), rows.end());
    // With 5 fields listed, selecting 5 is refused and 4 is accepted; fields hidden by the filter
    // do not count. The dialog stays open after a refusal.
    if (table && utils::is_shapefile_workspace(utils::get_workspace(IDatasetPtr(table).get()).get()) &&
        rows.size() >= listed_fields_.size()) {
        velkor::show_error_box(velkor::load_string(res::str::failed_to_delete_the_selected_fields));
        return;
    }
    for (int row : rows)
        fields_to_delete.push_back(table_fields_->Field(listed_fields_.at(static_cast<std::size_t>(row)))->Name());
    EndDialog(IDOK);
}
