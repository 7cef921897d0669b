/*
 * Collects and checks an input layer, an overlay layer and an output path, then creates the output
 * while the dialog is still open. OnOK() wraps ok_steps(), which runs its checks, then calls the
 * virtual prepare_output() and last EndDialog(); a throw on the way therefore leaves the dialog
 * open. The base prepare_output() fills output_fields, staged_output, output_feature_class and
 * field_rules for the caller. The erase dialog adds a check before it, the update dialog a second
 * rule set after it.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "dialogs/overlay_operation_dlg.h"

#include <algorithm>
#include <cwctype>

#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/map_access_path.h"
#include "core/output_dataset.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "operations/shape/erase_table_restructurer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "res/help_ids.h"

namespace {

bool equal_no_case(const std::wstring& a, const std::wstring& b)
{
    // The size test comes first because std::equal reads as many letters from b as a has. Letters
    // are folded one by one, so C:\Data equals c:\data.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// The dataset a layer shows is the output: compared on disk, so that
// letter case and links do not hide it.
bool shows_path(ILayer* layer, const std::wstring& path)
{
    IAttributeTablePtr attributes{layer};
    ITablePtr table = attributes ? attributes->AttributeTable() : nullptr;
    const std::wstring source = table ? utils::get_dataset_path(IUnknownPtr(table).get(), true) : std::wstring();
    if (source.empty())
        return false;
    // One match out of three is enough: the path compared without letter case, the path got with
    // the other flag compared exactly, or both sides in canonical form.
    return equal_no_case(source, path) || utils::get_dataset_path(IUnknownPtr(table).get(), false) == path ||
        utils::detail::canonical_data_path(source) == utils::detail::canonical_data_path(path);
}

IFeatureClassPtr feature_class_of(ILayer* layer)
{
    IFeatureLayerPtr feature_layer{layer};
    return feature_layer ? feature_layer->FeatureClass() : nullptr;
}

}  // namespace

COverlayOperationDlg::COverlayOperationDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                           const utils::filter_pred<ILayerPtr>* input_filter,
                                           const utils::filter_pred<ILayerPtr>* overlay_filter)
    : simple_tool_dlg_base(resource_id, parent, document_, input_filter, nullptr, 2), overlay_combo_(overlay_filter)
{
    on_command(res::overlay_operation_dlg::overlay_combo, CBN_SELCHANGE, [this] { on_overlay_layer_changed(); });
}

IFeatureClassPtr COverlayOperationDlg::overlay_feature_class() const
{
    return feature_class_of(overlay_layer().get());
}

// The combo is filled from code, so on_overlay_layer_changed() is called by hand to bring the
// count and check box in line. caption_id was set by the derived constructor, before this runs.
bool COverlayOperationDlg::OnInitDialog()
{
    simple_tool_dlg_base::OnInitDialog();
    overlay_combo_.SubclassDlgItem(res::overlay_operation_dlg::overlay_combo, *this);
    overlay_combo_.attach_image_list();
    overlay_combo_.set_map(document ? document->FocusMap().get() : nullptr);
    overlay_combo_.fill();
    on_overlay_layer_changed();
    SetWindowText(velkor::load_string(caption_id));
    return true;
}

// Resets the check box for each newly chosen overlay: 3 selected features check and enable it,
// none unchecks and disables it. A missing layer or selection set counts as 0. The singular text
// is used for 1 alone.
void COverlayOperationDlg::on_overlay_layer_changed()
{
    long count = 0;
    if (ITableSelectionPtr selection{overlay_layer()}) {
        if (ISelectionSetPtr set = selection->SelectionSet())
            count = set->Count();
    }
    use_selected_overlay = count > 0;
    SetDlgItemText(res::overlay_operation_dlg::overlay_count,
                   L"(" + std::to_wstring(count) + L" " +
                       velkor::load_string(count == 1 ? res::str::feature_is : res::str::features_are) + L" " +
                       velkor::load_string(res::str::overlay_operation_selected) + L")");
    CheckDlgButton(res::overlay_operation_dlg::use_selected_overlay,
                   use_selected_overlay ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::overlay_operation_dlg::use_selected_overlay, count > 0);
}

void COverlayOperationDlg::OnOK()
{
    try {
        ok_steps();
    } catch (...) {
        velkor::show_handler_failure(res::str::overlay_operation_com_error, L":\n",
                                     res::str::overlay_operation_unknown_exception);
        // The output may already exist when a later step fails, so it is dropped here; clearing
        // staged_output deletes the dataset that no run has kept. The next OK then starts afresh.
        output_feature_class = nullptr;
        staged_output = {};
    }
}

// The order matters: each refusal comes before prepare_output(), where layers leave the map and
// the dataset is created.
void COverlayOperationDlg::ok_steps()
{
    const std::wstring& path = child.output_path();
    if (path.empty())
        throw velkor::exception(velkor::load_string(res::str::overlay_operation_please_specify_output_storage));
    // Without an overlay there is nothing to take away: refused rather
    // than copying every row unchanged.
    if (!overlay_layer())
        throw velkor::exception(velkor::load_string(res::str::please_select_an_overlay_layer));
    if (shows_path(input_layer().get(), path))
        throw velkor::exception(velkor::load_string(res::str::overlay_operation_source_and_output_storages_must_be));
    if (shows_path(overlay_layer().get(), path))
        throw velkor::exception(velkor::load_string(res::str::overlay_operation_overlay_and_output_storages_must_be));
    IFeatureWorkspacePtr workspace = utils::open_workspace(utils::dir_name(path));
    if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get()))
        throw velkor::exception(
            velkor::load_string(res::str::overlay_operation_cannot_create_output_storage_in_workspace));
    utils::refuse_unwritable_output(path);
    prepare_output();
    EndDialog(IDOK);
}

void COverlayOperationDlg::prepare_output()
{
    // Read again, since a click on the box has no handler here and the member still holds the
    // value set at the last layer change.
    use_selected_overlay = IsDlgButtonChecked(res::overlay_operation_dlg::use_selected_overlay) == BST_CHECKED;
    IFeatureClassPtr input = feature_class_of(input_layer().get());
    if (!input)
        throw _com_error(E_POINTER);
    std::vector<int> field_map;
    output_fields =
        utils::create_output_fields(ITablePtr(input)->Fields().get(), child.output_kind, std::nullopt, &field_map);
    IFieldsPtr validated;
    // A non-empty report is a warning only: the run goes on with the validated fields.
    const std::wstring report = utils::check_output_fields(child.output_path(), output_fields.get(), validated);
    if (!report.empty())
        velkor::message_box(velkor::load_string(res::str::the_following_source_field_names_are) + L"\n\n" + report,
                            MB_ICONWARNING);
    // No result is checked here, so the replacement can be stopped only by an exception. Layers
    // showing the old dataset leave the map before it is replaced.
    velkor::confirm_replacing(child.output_path());
    utils::remove_layers_with_path(child.output_path(), document.get());
    staged_output = utils::create_feature_class_at_path(child.output_path(), validated.get(), true);
    output_feature_class = staged_output.feature_class();
    if (!output_feature_class)
        throw velkor::exception(velkor::load_string(res::str::cannot_create_output_dataset_here));
    field_rules = TableRestructurer::copy_rules(field_map);
    // The geodatabase assigns object ids itself, so that field gets -1, no source. The index comes
    // from validated and is used on field_rules, which relies on both having the same field order;
    // the range test covers an id field with no rule.
    if (const long oid = utils::find_field_by_type(validated.get(), esriFieldTypeOID);
        oid >= 0 && oid < static_cast<long>(field_rules.size()))
        field_rules[oid].source_index = -1;
}

CEraseFeaturesDlg::CEraseFeaturesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                     const utils::filter_pred<ILayerPtr>* input_filter,
                                     const utils::filter_pred<ILayerPtr>* overlay_filter)
    : COverlayOperationDlg(resource_id, parent, document_, input_filter, overlay_filter)
{
    help_id = res::help::erase_features;
    caption_id = res::str::erase_features_dialog_caption;
}

void CEraseFeaturesDlg::prepare_output()
{
    // The output would always be empty: refused while the dialog still holds
    // the user's entries, before anything is created.
    use_selected_overlay = IsDlgButtonChecked(res::overlay_operation_dlg::use_selected_overlay) == BST_CHECKED;
    if (EraseTableRestructurer::erases_everything(ConverterInput::from_layer(IUnknownPtr(input_layer()).get()),
                                                  ConverterInput::from_layer(IUnknownPtr(overlay_layer()).get()),
                                                  use_selected_overlay))
        throw velkor::exception(velkor::load_string(res::str::erase_overlay_is_input));
    COverlayOperationDlg::prepare_output();
}

CUpdatePolygonLayerDlg::CUpdatePolygonLayerDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                               const utils::filter_pred<ILayerPtr>* input_filter,
                                               const utils::filter_pred<ILayerPtr>* overlay_filter)
    : COverlayOperationDlg(resource_id, parent, document_, input_filter, overlay_filter)
{
    help_id = res::help::update_polygon_layer;
    caption_id = res::str::update_polygon_layer_dialog_caption;
}

// The base must run first, as it creates the output whose fields are read here. If a later step
// throws, OnOK() discards that output.
void CUpdatePolygonLayerDlg::prepare_output()
{
    COverlayOperationDlg::prepare_output();
    IFieldsPtr created = ITablePtr(output_feature_class)->Fields();
    IFeatureClassPtr overlay = overlay_feature_class();
    if (!overlay)
        throw _com_error(E_POINTER);
    IFieldsPtr overlay_fields = ITablePtr(overlay)->Fields();
    overlay_field_rules.clear();
    // Fields are paired by position, while overlay fields are looked up by the name held before
    // validation. If validation shortens POPULATION_2020 to POPULATION, the overlay is still
    // searched for POPULATION_2020.
    for (long i = 0; i < output_fields->FieldCount() && i < created->FieldCount(); ++i) {
        // The rule starts at -1, no source; it stays so for a field that cannot be edited, such as
        // the object id, or that the overlay lacks. A NAME field found at overlay index 3 gives 3.
        TableRestructurer::FieldRule rule(-1);
        if (created->Field(i)->Editable()) {
            const long found = overlay_fields->FindField(output_fields->Field(i)->Name());
            if (found >= 0)
                rule.source_index = static_cast<std::int32_t>(found);
        }
        overlay_field_rules.push_back(std::move(rule));
    }
}
