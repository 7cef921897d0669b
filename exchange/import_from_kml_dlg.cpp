/*
 * Gathers what a KML import needs and hands it out through the getters once the dialog closes with
 * OK. The stored settings fill the controls at the start; from then on the controls hold the
 * state, and OnOK reads them back into the members. An input path, browsed or typed, passes
 * through take_input, which names the output after it until the user picks one by browsing.
 * derive_output_names then builds the names of the three feature classes from that base.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "exchange/import_from_kml_dlg.h"

#include <filesystem>

#include "core_ui/catalog_file_dialog.h"
#include "core_ui/catalog_save_dialog.h"
#include "core/output_naming.h"
#include "core/resource_text.h"
#include "platform/com/path_text.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/window_messages.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using velkor::load_string;

// The pictures have no KML file icon of their own: the folder serves both.

}  // namespace

ImportFromKMLDlg::ImportFromKMLDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_)
    : esri_dialog_base(resource_id, parent, document_), browse_output(velkor::catalog_save_output)
{
    help_id = IDD;
    // The button handlers call this member at the time of the click, so a replacement set after
    // construction takes effect.
    browse_input = [](const std::wstring& current) {
        velkor::file_request request;
        request.title = load_string(res::str::import_data_from_kml);
        request.filter = L"Google Earth (*.kml *.kmz)";
        request.default_suffix = L"kml";
        request.start = current;
        return velkor::catalog_choose_file(request);
    };
    on_command(res::import_from_kml_dlg::input_button, BN_CLICKED, [this] { on_browse_input(); });
    on_command(res::import_from_kml_dlg::output_button, BN_CLICKED, [this] { on_browse_output(); });
    // A typed file counts as a chosen one once the box is left.
    on_command(res::import_from_kml_dlg::input_edit, EN_KILLFOCUS,
               [this] { take_input(GetDlgItemText(res::import_from_kml_dlg::input_edit)); });
}

bool ImportFromKMLDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    // The settings only seed the boxes. OnOK reads the boxes themselves, so what the user changes
    // here does not alter the settings object.
    settings.load();
    CheckDlgButton(res::import_from_kml_dlg::current_frame_box,
                   settings.importCurrentDataframe->value() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::import_from_kml_dlg::keep_z_box, settings.includeZ->value() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::import_from_kml_dlg::keep_name_box,
                   settings.keepAttributesName->value() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::import_from_kml_dlg::keep_description_box,
                   settings.keepAttributesDescription->value() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::import_from_kml_dlg::add_to_map_box,
                   settings.addDataToCurMap->value() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::import_from_kml_dlg::spatial_index_box,
                   settings.createSpatialIndex->value() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(res::import_from_kml_dlg::name_field_edit, name_field_);
    SetDlgItemText(res::import_from_kml_dlg::description_field_edit, description_field_);
    // Only the kind the save dialog proposes at first. output_type_ keeps its own value until an
    // output is chosen there.
    default_storage_type_ = static_cast<int>(settings.gxTableType->value);
    window()->set_item_icon(res::import_from_kml_dlg::input_button, res::icon::folder);
    window()->set_item_icon(res::import_from_kml_dlg::output_button, res::icon::folder);
    return true;
}

// Keeps the output box and the three names in step, so it must run after each change of
// output_path_. A base of "C:\data\trip" gives "C:\data\trip_points", "C:\data\trip_lines" and
// "C:\data\trip_polygons".
void ImportFromKMLDlg::derive_output_names()
{
    SetDlgItemText(res::import_from_kml_dlg::output_edit, output_path_);
    points_name_ = output_path_ + L"_points";
    lines_name_ = output_path_ + L"_lines";
    polygons_name_ = output_path_ + L"_polygons";
}

void ImportFromKMLDlg::on_browse_input()
{
    const std::optional<std::wstring> chosen = browse_input(input_path_);
    if (!chosen)
        return;
    SetDlgItemText(res::import_from_kml_dlg::input_edit, *chosen);
    take_input(*chosen);
}

void ImportFromKMLDlg::take_input(const std::wstring& path)
{
    // An unchanged path ends here, so merely leaving the input box does not rewrite the output
    // box.
    if (path.empty() || path == input_path_)
        return;
    input_path_ = path;
    if (!output_chosen_) {
        const std::size_t dot = input_path_.rfind(L'.');
        const std::size_t slash = input_path_.find_last_of(L"/\\");
        // A dot counts as an extension only after the last separator: "C:\data\trip.kml" gives
        // "C:\data\trip", while "C:\v1.2\trip" stays whole.
        const bool has_extension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
        output_path_ = has_extension ? input_path_.substr(0, dot) : input_path_;
    }
    derive_output_names();
}

void ImportFromKMLDlg::on_browse_output()
{
    velkor::output_request request;
    request.title = load_string(res::str::name_new_layer);
    request.button_caption = load_string(res::str::convex_hull_save);
    request.default_kind = default_storage_type_;
    const std::optional<velkor::chosen_output> chosen = browse_output(request);
    if (!chosen)
        return;
    const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
    // A result without a path or with kind 0 leaves the earlier output standing. The box is
    // refilled from output_path_ either way.
    if (!path.empty() && chosen->storage_kind != 0) {
        output_type_ = chosen->storage_kind;
        output_path_ = path;
        output_chosen_ = true;
    }
    derive_output_names();
    // Geodatabases index their shapes themselves; a folder gives the choice back.
    const bool geodatabase = output_type_ == 2 || output_type_ == 3;
    EnableDlgItem(res::import_from_kml_dlg::spatial_index_box, !geodatabase);
}

void ImportFromKMLDlg::OnOK()
{
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    add_to_map_ = checked(res::import_from_kml_dlg::add_to_map_box);
    create_spatial_index_ = checked(res::import_from_kml_dlg::spatial_index_box);
    current_dataframe_only_ = checked(res::import_from_kml_dlg::current_frame_box);
    keep_z_ = checked(res::import_from_kml_dlg::keep_z_box);
    keep_name_ = checked(res::import_from_kml_dlg::keep_name_box);
    keep_description_ = checked(res::import_from_kml_dlg::keep_description_box);
    name_field_ = GetDlgItemText(res::import_from_kml_dlg::name_field_edit);
    description_field_ = GetDlgItemText(res::import_from_kml_dlg::description_field_edit);
    // OK can be reached without the input box having lost the focus, so a path typed last is taken
    // here. This must precede reading the output box, which take_input may fill.
    take_input(GetDlgItemText(res::import_from_kml_dlg::input_edit));
    // take_input ignores an empty path and would leave the former one in place. Reading the box
    // directly makes a cleared box count as no input.
    input_path_ = GetDlgItemText(res::import_from_kml_dlg::input_edit);
    output_path_ = GetDlgItemText(res::import_from_kml_dlg::output_edit);
    // Without a file to read or a place to write there is nothing to import.
    if (input_path_.empty()) {
        velkor::message_box(load_string(res::str::please_choose_the_kml_or_kmz), MB_ICONEXCLAMATION);
        return;
    }
    // A typed path names a file, as a chosen one does.
    if (std::error_code ignored; !std::filesystem::is_regular_file(com::to_path(input_path_), ignored)) {
        // A missing file, a folder and a path that cannot be examined all end up here, because the
        // error_code form reports false instead of throwing. Returning without EndDialog keeps the
        // dialog open for another try.
        velkor::message_box(velkor::format_string_1(res::str::kml_input_not_a_file, input_path_), MB_ICONEXCLAMATION);
        return;
    }
    if (output_path_.empty()) {
        velkor::message_box(load_string(res::str::simple_tool_output_please_specify_output_storage),
                            MB_ICONEXCLAMATION);
        return;
    }
    // The output box may hold a typed path the three names do not know yet, so they are built
    // again before the dialog closes.
    derive_output_names();
    EndDialog(IDOK);
}
