/*
 * Runs a dialog that picks two layers, the fields to carry over from each and an output place,
 * then creates the empty output class. Layer changes refresh the record counter, the selection box
 * and the field list of their side, while set_output stores the path and kind that OK later uses.
 * OK reads the controls, checks the path against both inputs, builds the output fields with two
 * parallel index maps and creates a staged dataset. A failure on that way is shown and leaves the
 * dialog open with no output held.
 */
#include "core_ui/output_questions.h"
#include "dialogs/identity_dlg.h"

#include <algorithm>
#include <cwctype>

#include "core_ui/catalog_save_dialog.h"
#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/map_access.h"
#include "core/map_access_path.h"
#include "core/output_dataset.h"
#include "core/output_naming.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

bool equal_no_case(const std::wstring& a, const std::wstring& b)
{
    // The size test must come first: std::equal takes no end for b and would read past a shorter
    // one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

std::wstring trim_blanks(const std::wstring& text)
{
    // For two blanks, "ID_S" and one blank, first is 2 and the last non-blank is 5, so 5 - 2 + 1 =
    // 4 characters are kept. Text of blanks alone gives an empty string, which ok_steps rejects as
    // a missing name.
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// The table a layer shows, joined fields included.
ITablePtr table_of(ILayer* layer)
{
    if (IDisplayTablePtr display{layer})
        return display->DisplayTable();
    IAttributeTablePtr attributes{layer};
    return attributes ? attributes->AttributeTable() : nullptr;
}

bool shows_path(ILayer* layer, const std::wstring& path)
{
    IAttributeTablePtr attributes{layer};
    ITablePtr table = attributes ? attributes->AttributeTable() : nullptr;
    const std::wstring source = table ? utils::get_dataset_path(IUnknownPtr(table).get(), true) : std::wstring();
    // A layer without a table or a known path cannot be matched, so it does not block the output.
    if (source.empty())
        return false;
    // The plain comparison catches differences in case; the canonical forms catch one dataset
    // written as two different paths.
    return equal_no_case(source, path) ||
        utils::detail::canonical_data_path(source) == utils::detail::canonical_data_path(path);
}

IFieldEditPtr nullable_copy(IField* field)
{
    // The clone is what gets changed, so the input table's own field definition keeps its
    // nullability.
    IFieldEditPtr copy(field->Clone());
    copy->put_IsNullable(true);
    return copy;
}

IFieldEditPtr id_field(const std::wstring& name)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(esriFieldTypeInteger);
    field->put_Editable(true);
    field->put_IsNullable(true);
    return field;
}

}  // namespace

CIdentityDlg::CIdentityDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                           const utils::filter_pred<ILayerPtr>* source_filter,
                           const utils::filter_pred<ILayerPtr>* overlay_filter)
    : esri_dialog_base(resource_id, parent, document_), browse_output(velkor::catalog_save_output),
      source_combo_(source_filter), overlay_combo_(overlay_filter)
{
    help_id = IDD;
    // The click handlers below keep the add_ and spatial index members in step with their boxes,
    // because ok_steps tests those members and not the controls. The use-selected and add-to-map
    // boxes have no handler and are read only on OK.
    on_command(res::identity_dlg::source_combo, CBN_SELCHANGE, [this] { on_layer_changed(true); });
    on_command(res::identity_dlg::overlay_combo, CBN_SELCHANGE, [this] { on_layer_changed(false); });
    on_command(res::identity_dlg::add_source_id, BN_CLICKED, [this] {
        add_source_id = IsDlgButtonChecked(res::identity_dlg::add_source_id) == BST_CHECKED;
        EnableDlgItem(res::identity_dlg::source_id_name, add_source_id);
    });
    on_command(res::identity_dlg::add_overlay_id, BN_CLICKED, [this] {
        add_overlay_id = IsDlgButtonChecked(res::identity_dlg::add_overlay_id) == BST_CHECKED;
        EnableDlgItem(res::identity_dlg::overlay_id_name, add_overlay_id);
    });
    on_command(res::identity_dlg::spatial_index, BN_CLICKED,
               [this] { create_spatial_index = IsDlgButtonChecked(res::identity_dlg::spatial_index) == BST_CHECKED; });
    on_command(res::identity_dlg::select_file, BN_CLICKED, [this] { on_select_file(); });
}

bool CIdentityDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    IMapPtr map = document ? document->FocusMap() : nullptr;
    // Both combos need their window, map and items before on_layer_changed can ask for a selected
    // layer, so this loop precedes the calls further down.
    for (auto* combo : {&source_combo_, &overlay_combo_}) {
        combo->SubclassDlgItem(
            combo == &source_combo_ ? res::identity_dlg::source_combo : res::identity_dlg::overlay_combo, *this);
        combo->attach_image_list();
        combo->set_map(map.get());
        combo->fill();
        // The layer chosen in the table of contents that this combo offers
        // (the first such of several), else the first one.
        combo->select_layer(utils::selected_layer(document.get(), combo->filter()).get());
    }
    source_count_.SubclassDlgItem(res::identity_dlg::source_count, *this);
    overlay_count_.SubclassDlgItem(res::identity_dlg::overlay_count, *this);
    path_edit_.SubclassDlgItem(res::identity_dlg::path, *this);
    // Needs the counters attached just above. Running it for both sides gives the lists and
    // selection boxes their first state, as if the user had picked the preselected layers.
    on_layer_changed(false);
    on_layer_changed(true);
    CheckDlgButton(res::identity_dlg::add_source_id, add_source_id ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(res::identity_dlg::source_id_name, source_id_name);
    EnableDlgItem(res::identity_dlg::source_id_name, add_source_id);
    CheckDlgButton(res::identity_dlg::add_overlay_id, add_overlay_id ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(res::identity_dlg::overlay_id_name, overlay_id_name);
    EnableDlgItem(res::identity_dlg::overlay_id_name, add_overlay_id);
    window()->set_item_icon(res::identity_dlg::select_file, res::icon::folder);
    update_spatial_index_box();
    CheckDlgButton(res::identity_dlg::add_to_map, add_to_map ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CIdentityDlg::on_layer_changed(bool source_side)
{
    ILayerPtr layer = source_side ? source_combo_.selected_layer() : overlay_combo_.selected_layer();
    mfc_utils::CRecordsCount& counter = source_side ? source_count_ : overlay_count_;
    // The counter must get the new layer's table before it is asked for selected records, or the
    // count would be that of the previous layer.
    counter.attribute_table(IAttributeTablePtr(layer).get());
    const bool has_selection = counter.selected_records() > 0;
    const int check_id = source_side ? res::identity_dlg::use_selected_source : res::identity_dlg::use_selected_overlay;
    EnableDlgItem(check_id, has_selection);
    // Each layer change sets the box anew and drops the user's earlier choice. With 5 selected
    // records it is enabled and checked; with 0 it is disabled and unchecked, so ok_steps then
    // reads false.
    CheckDlgButton(check_id, has_selection ? BST_CHECKED : BST_UNCHECKED);
    fill_field_list(source_side ? res::identity_dlg::source_fields : res::identity_dlg::overlay_fields, layer.get());
}

void CIdentityDlg::fill_field_list(int list_id, ILayer* layer)
{
    ui::dialog_window& w = *window();
    // Emptied before the table test, so a layer without a table shows an empty list and not the
    // fields of the one before.
    w.reset_items(list_id);
    ITablePtr table = table_of(layer);
    if (!table)
        return;
    IFieldsPtr fields = table->Fields();
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        // Skipped fields make list positions differ from field indexes: with FID, Shape and NAME,
        // NAME is item 0 but field 2. build_output_fields therefore finds the chosen fields by
        // name.
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry || !field->Editable())
            continue;
        w.add_item(list_id, field->Name());
    }
}

void CIdentityDlg::update_spatial_index_box()
{
    const bool shapefile = output_kind == 1;
    EnableDlgItem(res::identity_dlg::spatial_index, shapefile);
    // Kinds other than 1 show the box checked and greyed whatever the user chose.
    // create_spatial_index itself is not touched, so going back to kind 1 brings the choice back:
    // false shows as checked under kind 3 and as unchecked again under kind 1.
    CheckDlgButton(res::identity_dlg::spatial_index, !shapefile || create_spatial_index ? BST_CHECKED : BST_UNCHECKED);
}

void CIdentityDlg::set_output(const std::wstring& path, int kind)
{
    // An empty path or kind 0 leaves the earlier output in place.
    if (path.empty() || kind == 0)
        return;
    output_kind = kind;
    output_path_ = path;
    SetDlgItemText(res::identity_dlg::path, path);
    update_spatial_index_box();
}

void CIdentityDlg::on_select_file()
{
    velkor::output_request request;
    request.default_kind = output_kind == 1 ? 1 : output_kind == 2 ? 2 : 3;
    request.button_caption = velkor::load_string(res::str::identity_save);
    request.title = velkor::load_string(res::str::identity_name_new_featureclass);
    const std::optional<velkor::chosen_output> chosen = browse_output(request);
    if (!chosen)
        return;
    // Kinds 2 and 3 pass unchanged, 0 stays 0 so that set_output ignores the choice, and any other
    // value becomes 1.
    const int kind = chosen->storage_kind == 2 || chosen->storage_kind == 3 ? chosen->storage_kind
        : chosen->storage_kind == 0                                         ? 0
                                                                            : 1;
    set_output(utils::dataset_name_to_path(chosen->location, chosen->name), kind);
}

void CIdentityDlg::OnOK()
{
    try {
        // ok_steps closes the dialog as its last act, so an exception from any step before that
        // leaves it open for another try.
        ok_steps();
    } catch (...) {
        velkor::show_handler_failure(res::str::identity_com_error, L":\n", res::str::identity_unknown_exception);
        // Drops the reference to a class that may already exist, then the staged holder, so a
        // failed attempt leaves nothing for the next OK or the caller to pick up.
        output = nullptr;
        staged_output = {};
    }
}

void CIdentityDlg::ok_steps()
{
    add_to_map = IsDlgButtonChecked(res::identity_dlg::add_to_map) == BST_CHECKED;
    use_selected_source = IsDlgButtonChecked(res::identity_dlg::use_selected_source) == BST_CHECKED;
    use_selected_overlay = IsDlgButtonChecked(res::identity_dlg::use_selected_overlay) == BST_CHECKED;
    // Cleared first so that an unticked box leaves the name empty, not with its default or the
    // text of an earlier attempt.
    source_id_name.clear();
    if (add_source_id) {
        source_id_name = trim_blanks(GetDlgItemText(res::identity_dlg::source_id_name));
        if (source_id_name.empty())
            throw velkor::exception(velkor::load_string(res::str::source_id_field_name_is_not));
    }
    overlay_id_name.clear();
    if (add_overlay_id) {
        overlay_id_name = trim_blanks(GetDlgItemText(res::identity_dlg::overlay_id_name));
        if (overlay_id_name.empty())
            throw velkor::exception(velkor::load_string(res::str::overlay_id_field_name_is_not));
    }
    // Comes from set_output; the text in the path control is not read back.
    const std::wstring path = output_path_;
    if (path.empty())
        throw velkor::exception(velkor::load_string(res::str::identity_please_specify_output_storage));
    // An existing dataset at the output path gets replaced, so neither input may be the one stored
    // there.
    if (shows_path(source_combo_.selected_layer().get(), path))
        throw velkor::exception(velkor::load_string(res::str::identity_source_and_output_storages_must_be));
    if (shows_path(overlay_combo_.selected_layer().get(), path))
        throw velkor::exception(velkor::load_string(res::str::identity_overlay_and_output_storages_must_be));
    IFeatureWorkspacePtr workspace = utils::open_workspace(utils::dir_name(path));
    if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get()))
        throw velkor::exception(velkor::load_string(res::str::identity_cannot_create_output_storage_in_workspace));
    utils::refuse_unwritable_output(path);

    // Must follow the name checks above, since the ID fields are created with the names just read.
    IFieldsEditPtr fields = build_output_fields();
    IFieldsPtr accepted;
    // An empty report asks no question. The dataset is created from accepted, not from the fields
    // built here. A "no" throws the cancellation, which OnOK handles without a box, and the dialog
    // stays open.
    const std::wstring report = utils::check_output_fields(path, fields.get(), accepted);
    if (!report.empty() &&
        !velkor::ask_yes_no(velkor::load_string(res::str::identity_the_following_errors_are_found) + L":\n\n" + report +
                            L"\n\n" + velkor::load_string(res::str::identity_accept_changes)))
        throw velkor::OperationCancelledException();
    // Only after the questions; the old dataset keeps its name until the
    // run keeps the new one.
    velkor::confirm_replacing(path);
    // Layers showing the old dataset leave the map only after the confirmation has returned and
    // before the new class is created.
    utils::remove_layers_with_path(path, document.get());
    staged_output = utils::create_feature_class_at_path(path, accepted.get(), true);
    output = staged_output.feature_class();
    if (!output)
        throw velkor::exception(velkor::load_string(res::str::identity_please_specify_output_storage));
    EndDialog(IDOK);
}

IFieldsEditPtr CIdentityDlg::build_output_fields()
{
    // Keeps three lists in step: output field i takes its value from source field
    // source_field_map[i] or overlay field overlay_field_map[i], with -1 for none. Resetting
    // matters because OK can run again after a failure and would otherwise append to the old maps.
    source_field_map.clear();
    overlay_field_map.clear();
    source_id_index = -1;
    overlay_id_index = -1;
    ITablePtr source = table_of(source_combo_.selected_layer().get());
    ITablePtr overlay = table_of(overlay_combo_.selected_layer().get());
    // Surfaces through OnOK as a COM error when either side has no layer or table.
    if (!source || !overlay)
        throw _com_error(E_POINTER);
    IFieldsPtr source_fields = source->Fields();
    IFieldsPtr overlay_fields = overlay->Fields();
    IFieldsEditPtr fields = gdb::new_fields();
    // The only place that adds a field, so the maps cannot fall out of step with it; returns the
    // new field's index. With FID, Shape, NAME and FID, Shape, ZONE as inputs, NAME and ZONE
    // chosen and both IDs on, the output is FID, Shape, NAME, ID_S, ZONE, ID_O. The source map is
    // then -1, -1, 2, 0, -1, -1, the overlay map -1, -1, -1, -1, 2, 0, and the ID indexes are 3
    // and 5.
    auto add = [&](IField* field, std::int32_t from_source, std::int32_t from_overlay) {
        fields->AddField(field);
        source_field_map.push_back(from_source);
        overlay_field_map.push_back(from_overlay);
        return static_cast<std::int32_t>(fields->FieldCount() - 1);
    };

    const long source_oid = utils::find_field_by_type(source_fields.get(), esriFieldTypeOID);
    if (source_oid >= 0) {
        add(source_fields->Field(source_oid)->Clone().get(), -1, -1);
    } else {
        // A source without an object ID field still gets one in the output, made here.
        IFieldEditPtr oid = gdb::new_field();
        oid->put_Name(L"FID");
        oid->put_AliasName(L"FID");
        oid->put_Type(esriFieldTypeOID);
        add(oid.get(), -1, -1);
    }
    // The geometry definition comes from the source alone; the overlay's shape field is not
    // carried over.
    if (const long shape = utils::find_field_by_type(source_fields.get(), esriFieldTypeGeometry); shape >= 0)
        add(nullable_copy(source_fields->Field(shape).get()).get(), -1, -1);
    for (int item : window()->selected_indexes(res::identity_dlg::source_fields)) {
        const long index = source_fields->FindField(window()->item_string(res::identity_dlg::source_fields, item));
        if (index >= 0)
            add(nullable_copy(source_fields->Field(index).get()).get(), static_cast<std::int32_t>(index), -1);
    }
    // The ID field is mapped to the source's object ID, so it can hold the number of the
    // originating row. The output's own object ID field is mapped to neither input.
    if (add_source_id)
        source_id_index = add(id_field(source_id_name).get(), static_cast<std::int32_t>(source_oid), -1);
    for (int item : window()->selected_indexes(res::identity_dlg::overlay_fields)) {
        const long index = overlay_fields->FindField(window()->item_string(res::identity_dlg::overlay_fields, item));
        if (index >= 0)
            add(nullable_copy(overlay_fields->Field(index).get()).get(), -1, static_cast<std::int32_t>(index));
    }
    // Same for the overlay, looked up in its own fields; without an object ID field there, the map
    // entry is negative.
    if (add_overlay_id)
        overlay_id_index =
            add(id_field(overlay_id_name).get(), -1,
                static_cast<std::int32_t>(utils::find_field_by_type(overlay_fields.get(), esriFieldTypeOID)));
    return fields;
}
