/*
 * Adds a limit on the number of fields to the shared table export dialog: the count turns red as a
 * warning while choosing, and OK refuses to close above the limit.
 */
#include "dialogs/export_to_excel_dlg.h"

#include "core/resource_text.h"
#include "dialogs/handler_failure.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

constexpr velkor::table_export_controls excel_controls{
    res::export_to_excel_dlg::layer_radio,  res::export_to_excel_dlg::layer_list,
    res::export_to_excel_dlg::table_radio,  res::export_to_excel_dlg::table_list,
    res::export_to_excel_dlg::use_selected, res::export_to_excel_dlg::record_counts,
    res::export_to_excel_dlg::field_list,   res::export_to_excel_dlg::field_counts};
// The red part is the lowest byte of the colour.
constexpr unsigned red = 0x0000FF;
constexpr unsigned black = 0;

}  // namespace

CExport2ExcelDlg::CExport2ExcelDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                   const utils::filter_pred<ILayerPtr>* layer_filter, std::int32_t unused)
    : table_export_dlg_base(resource_id, parent, document_, layer_filter, unused, excel_controls)
{
}

void CExport2ExcelDlg::update_field_count()
{
    table_export_dlg_base::update_field_count();
    // The count may be updated before there is a window to colour. Exactly 256 fields stay black;
    // 257 turn red.
    if (has_window())
        window()->set_text_colour(ids.field_counts, chosen_field_count() > max_fields ? red : black);
}

void CExport2ExcelDlg::OnOK()
{
    // Runs first because it fills the field_indexes counted below.
    if (!take_chosen_fields())
        return;
    if (field_indexes.size() > max_fields) {
        velkor::show_error_box(
            velkor::format_string_1(res::str::too_many_excel_fields, std::to_wstring(field_indexes.size())));
        return;
    }
    EndDialog(IDOK);
}
