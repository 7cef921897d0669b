/*
 * Lets the user choose the text file for a table export and closes with IDOK once the request
 * passes its checks. Source and field choice come from table_export_dlg_base, which is told this
 * dialog's control IDs through text_controls. output_path is the shared state: on_browse sets it,
 * the edit box displays it and OnOK checks it without reading the box.
 */
#include "dialogs/table2text_dlg.h"

#include <optional>

#include "core_ui/catalog_file_dialog.h"
#include "core_ui/output_questions.h"
#include "core/resource_text.h"
#include "core/text_export_refusal.h"
#include "dialogs/handler_failure.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

// The initialisers are matched by position, so their order must follow the members of
// table_export_controls.
constexpr velkor::table_export_controls text_controls{
    res::export_to_text_dlg::layer_radio, res::export_to_text_dlg::layer_list,   res::export_to_text_dlg::table_radio,
    res::export_to_text_dlg::table_list,  res::export_to_text_dlg::use_selected, res::export_to_text_dlg::record_counts,
    res::export_to_text_dlg::field_list,  res::export_to_text_dlg::field_counts};

std::optional<std::wstring> choose_text_file(const std::wstring& current)
{
    velkor::file_request request;
    request.save = true;
    request.title = velkor::load_string(res::str::table2text_save_as_title);
    request.filter = L"Text Files (*.txt);;All Files (*)";
    request.default_suffix = L"txt";
    // The dialog starts from the path chosen before, if there is one.
    request.start = current;
    return velkor::catalog_choose_file(request);
}

}  // namespace

CExport2TextDlg::CExport2TextDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                 const utils::filter_pred<ILayerPtr>* layer_filter, std::int32_t unused)
    : table_export_dlg_base(resource_id, parent, document_, layer_filter, unused, text_controls)
{
    on_command(res::export_to_text_dlg::browse_button, BN_CLICKED, velkor::guarded_handler([this] { on_browse(); }));
}

bool CExport2TextDlg::OnInitDialog()
{
    table_export_dlg_base::OnInitDialog();
    window()->set_item_icon(res::export_to_text_dlg::browse_button, res::icon::folder);
    // Shows a path already held in output_path when the dialog opens.
    SetDlgItemText(res::export_to_text_dlg::path_edit, output_path);
    return true;
}

void CExport2TextDlg::on_browse()
{
    // A cancelled file dialog returns nothing, and the earlier path stays in place.
    if (const std::optional<std::wstring> chosen = choose_text_file(output_path)) {
        output_path = *chosen;
        SetDlgItemText(res::export_to_text_dlg::path_edit, output_path);
    }
}

void CExport2TextDlg::OnOK()
{
    // Each failed check returns without EndDialog, so the dialog stays open for a correction.
    if (!take_chosen_fields())
        return;
    if (output_path.empty()) {
        velkor::show_error_box(velkor::load_string(res::str::no_output_file));
        return;
    }
    // An empty text means the export is allowed; otherwise the text is the reason shown to the
    // user. The source is passed along because the answer depends on both it and the path.
    if (const std::wstring refusal = velkor::text_export_refusal(get_source().get(), output_path); !refusal.empty()) {
        velkor::show_error_box(refusal);
        return;
    }
    // Only "Select File" chooses the file, and its save dialog asked
    // before an existing one is replaced.
    if (!velkor::may_write_export_file(output_path, true))
        return;
    // Reached only with fields taken, a path chosen and permission to write; the export itself is
    // not started here.
    EndDialog(IDOK);
}
