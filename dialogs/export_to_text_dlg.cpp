/*
 * Adds an output file to the shared table export dialog, and keeps that file from landing on the
 * data being exported. The path comes from the file dialog and is checked on OK, where the dialog
 * closes only if fields are chosen, a path is set and the source is not in the way.
 */
#include "dialogs/export_to_text_dlg.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/catalog_file_dialog.h"
#include "core/dataset_utils.h"
#include "core/map_access_path.h"
#include "core/resource_text.h"
#include "dialogs/handler_failure.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/shapefile_members.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

constexpr velkor::table_export_controls text_controls{16007, 16005, 16008, 16006, 16003, 16004, 16002, 16011};
constexpr unsigned folder_icon = 10003;

// Returns no value when no file is chosen, so the caller can keep its present path.
std::optional<std::wstring> choose_text_file(const std::wstring& current)
{
    velkor::file_request request;
    request.save = true;
    request.title = L"Save As";
    request.filter = L"Text Files (*.txt);;All Files (*)";
    request.default_suffix = L"txt";
    request.start = current;
    return velkor::catalog_choose_file(request);
}

// Compares whole path components, not characters: /d/a.gdb holds /d/a.gdb/t but not /d/a.gdb2/t. A
// folder also counts as within itself.
bool within(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// Whether the text file would take the place of a file the source is read
// from: its GeoPackage, its geodatabase folder or a file in it, or one of
// its shapefile's files. The export would then replace the data it exports.
bool replaces_source_file(IAttributeTable* source, const std::wstring& output)
{
    const std::wstring source_path = utils::get_dataset_path(source, false);
    // A source without a path can't be compared, so no clash is reported.
    if (source_path.empty())
        return false;
    // Both paths get the same canonical form, or two spellings of one place would pass as
    // different.
    const std::filesystem::path data = utils::detail::canonical_data_path(source_path);
    const std::filesystem::path file = utils::detail::canonical_data_path(output);
    // A shapefile is several files with one base name. For the source roads.shp, an output
    // roads.dbf in the same folder is caught here, though the two names differ.
    if (file.parent_path() == data.parent_path() &&
        gdb::is_shapefile_member(com::path_text(file.filename()),
                                gdb::shapefile_base_name(com::path_text(data.filename()))))
        return true;
    // Climbs from the dataset to the files or folders that hold it: for /d/x.gpkg/t the first
    // container is /d/x.gpkg. The loop ends at the root, which is its own parent and would
    // otherwise repeat for ever.
    for (std::filesystem::path container = data.parent_path(); container.has_relative_path();
         container = container.parent_path()) {
        if (file == container || (container.extension() == ".gdb" && within(file, container)))
            return true;
    }
    return false;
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
    window()->set_item_icon(res::export_to_text_dlg::browse_button, folder_icon);
    SetDlgItemText(res::export_to_text_dlg::path_edit, output_path);
    return true;
}

void CExport2TextDlg::on_browse()
{
    if (const std::optional<std::wstring> chosen = choose_text_file(output_path)) {
        output_path = *chosen;
        SetDlgItemText(res::export_to_text_dlg::path_edit, output_path);
    }
}

void CExport2TextDlg::OnOK()
{
    if (!take_chosen_fields())
        return;
    // Tested before the comparison with the source, which needs a real path.
    if (output_path.empty()) {
        velkor::show_error_box(velkor::load_string(res::str::no_output_file));
        return;
    }
    if (replaces_source_file(get_source().get(), output_path)) {
        velkor::show_error_box(velkor::load_string(res::str::source_and_output_storages_must_be));
        return;
    }
    EndDialog(IDOK);
}
