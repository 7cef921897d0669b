/*
 * Gathers the input for hull polygons around a layer's features and creates the empty polygon
 * class for them. Choosing a layer refreshes the selection box, the spatial reference with its
 * unit, and the list of group-by fields; the choices are kept in members such as use_selected,
 * group_by_fields and buffer_size. OnOK works in two stages: checks that each throw their own
 * message, then prepare_output, whose failures share one message. A null output_feature_class is
 * the sign of failure between the two methods, so it is cleared before each attempt.
 */
#include "core_ui/output_questions.h"
#include "dialogs/convex_hull_dlg.h"

#include "core_ui/catalog_save_dialog.h"
#include "core/exception.h"
#include "core/dataset_utils.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_naming.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/string_utils.h"
#include "dialogs/surface_dialog_support.h"
#include "platform/carto/imap.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/field_checker.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/window_messages.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using namespace velkor::surface_dialogs;
using velkor::load_string;

constexpr unsigned black = 0;
constexpr unsigned red = 255;

}  // namespace

CConvexHull::CConvexHull(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                         const utils::filter_pred<ILayerPtr>* layer_filter)
    : esri_dialog_base(resource_id, parent, document_), focus_map(document_ ? document_->FocusMap() : nullptr),
      save_dialog(velkor::catalog_save_output), layer_combo(layer_filter)
{
    help_id = IDD;
    on_command(res::convex_hull_dlg::layer_combo, CBN_SELCHANGE, [this] { on_input_changed(); });
    on_command(res::convex_hull_dlg::select_file_button, BN_CLICKED, [this] { on_select_file(); });
    on_command(res::convex_hull_dlg::group_by_list, CBN_SELCHANGE, [this] { on_group_by_changed(); });
    on_command(res::convex_hull_dlg::buffer_edit, EN_CHANGE, [this] { on_buffer_changed(); });
    on_command(res::convex_hull_dlg::use_selected_box, BN_CLICKED,
               [this] { use_selected = IsDlgButtonChecked(res::convex_hull_dlg::use_selected_box) == BST_CHECKED; });
}

IAttributeTablePtr CConvexHull::input_table() const
{
    return IAttributeTablePtr(input_feature_layer);
}

bool CConvexHull::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    records_count.SubclassDlgItem(res::convex_hull_dlg::records_label, *this);
    layer_combo.SubclassDlgItem(res::convex_hull_dlg::layer_combo, *this);
    CheckDlgButton(res::convex_hull_dlg::convex_radio, BST_CHECKED);
    window()->set_item_icon(res::convex_hull_dlg::select_file_button, res::icon::folder);
    SetDlgItemText(res::convex_hull_dlg::output_edit, output_path);
    records_count.attribute_table(nullptr);
    // With no map or an empty one the dialog opens without an input; input_changed is not run, and
    // OnOK refuses a missing input layer.
    if (!focus_map || focus_map->LayerCount() <= 0)
        return true;
    layer_combo.attach_image_list();
    layer_combo.set_map(focus_map.get());
    if (ILayerPtr selected = utils::selected_layer(document.get()))
        layer_combo.select_layer(selected.get());
    guarded([this] { input_changed(); });
    use_selected = IsDlgButtonChecked(res::convex_hull_dlg::use_selected_box) == BST_CHECKED;
    return true;
}

void CConvexHull::on_input_changed()
{
    guarded([this] { input_changed(); });
}

void CConvexHull::input_changed()
{
    input_feature_layer = IFeatureLayerPtr(layer_combo.selected_layer());
    records_count.attribute_table(input_table().get());
    const long selected = records_count.selected_records();
    // The box is ticked and enabled when the layer has selected records. Without a selection it is
    // cleared and disabled, so the user cannot ask for selected features that do not exist.
    use_selected = selected > 0;
    CheckDlgButton(res::convex_hull_dlg::use_selected_box, use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::convex_hull_dlg::use_selected_box, use_selected);

    IGeoDatasetPtr dataset{input_feature_layer};
    spatial_reference = dataset ? dataset->SpatialReference() : nullptr;
    // describe_spatial_reference and prepare_output call through this pointer without a test, so a
    // layer without a reference gets an unknown coordinate system in place of null.
    if (!spatial_reference)
        spatial_reference = ISpatialReferencePtr(create_unknown_coordinate_system());
    describe_spatial_reference();

    IFeatureClassPtr feature_class = input_feature_layer ? input_feature_layer->FeatureClass() : nullptr;
    refresh_group_by_list(feature_class ? ITablePtr(feature_class)->Fields() : nullptr);
    // Setting the current row from code sends no CBN_SELCHANGE, so group_by_fields is brought up
    // to date by this call.
    on_group_by_changed();
}

// The buffer label names the unit in brackets, taken from the layer's reference: a linear unit for
// a projected system, an angular one for a geographic system. For neither kind the type is shown
// as unknown and the brackets are left out.
void CConvexHull::describe_spatial_reference()
{
    std::wstring kind = load_string(res::str::unknown);
    std::wstring unit;
    if (IProjectedCoordinateSystemPtr projected{spatial_reference}) {
        kind = load_string(res::str::projected);
        if (ILinearUnitPtr linear = projected->CoordinateUnit())
            unit = linear->Name();
    } else if (IGeographicCoordinateSystemPtr geographic{spatial_reference}) {
        kind = load_string(res::str::geographic);
        if (IAngularUnitPtr angular = geographic->CoordinateUnit())
            unit = angular->Name();
    }
    SetDlgItemText(res::convex_hull_dlg::description_edit,
                   load_string(res::str::type) + L" " + kind + L" " + load_string(res::str::coordinate_system) + L"\n" +
                       load_string(res::str::name) + L" " + spatial_reference->Name());
    SetDlgItemText(res::convex_hull_dlg::buffer_label,
                   load_string(res::str::buffer_size) + (unit.empty() ? L"" : L" [" + unit + L"]") + L":");
}

// The test compares addresses, so an equal field set held in another object counts as new and puts
// the choice back to None. A null set fails the test too and leaves the list with the None row
// alone.
void CConvexHull::refresh_group_by_list(IFieldsPtr fields)
{
    // The same field set (the same layer chosen again) keeps the user's choice.
    if (fields && fields.get() == listed_fields.get())
        return;
    listed_fields = fields;
    window()->reset_items(res::convex_hull_dlg::group_by_list);
    // Field indexes start at 0, so -1 cannot clash with one; on_group_by_changed reads it as no
    // grouping.
    window()->add_item(res::convex_hull_dlg::group_by_list, L"- None -", -1);
    for (long i = 0; listed_fields && i < listed_fields->FieldCount(); ++i) {
        IFieldPtr field = listed_fields->Field(i);
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry)
            continue;
        // The item data is the index in listed_fields, not the row: with the fields OID, Shape and
        // Name, Name stands in row 1 and carries 2.
        window()->add_item(res::convex_hull_dlg::group_by_list,
                           field->Name() + L" [" + utils::to_wstring(field->Type()) + L"]", i);
    }
    window()->set_current_index(res::convex_hull_dlg::group_by_list, 0);
}

// Leaves at most one index in group_by_fields, and none for the None row or a list without a
// current row. prepare_output looks the index up in listed_fields, so this must run again whenever
// that field set changes.
void CConvexHull::on_group_by_changed()
{
    group_by_fields.clear();
    const int item = window()->current_index(res::convex_hull_dlg::group_by_list);
    if (item < 0)
        return;
    const auto data = static_cast<std::int32_t>(window()->item_data(res::convex_hull_dlg::group_by_list, item));
    if (data != -1)
        group_by_fields.push_back(data);
}

// Text that gives no number keeps the last buffer_size and clears the flag. OK stays enabled here;
// it is OnOK that refuses while the flag is down.
void CConvexHull::on_buffer_changed()
{
    buffer_size_valid = false;
    if (const std::optional<double> value = whole_number(GetDlgItemText(res::convex_hull_dlg::buffer_edit))) {
        buffer_size = *value;
        buffer_size_valid = true;
    }
    window()->set_text_colour(res::convex_hull_dlg::buffer_label, buffer_size_valid ? black : red);
}

void CConvexHull::set_output_path(const std::wstring& path)
{
    output_path = path;
    SetDlgItemText(res::convex_hull_dlg::output_edit, path);
}

void CConvexHull::on_select_file()
{
    guarded([this] {
        velkor::output_request request;
        request.title = load_string(res::str::convex_hull_name_new_featureclass);
        request.button_caption = load_string(res::str::convex_hull_save);
        request.default_kind = 3;
        const std::optional<velkor::chosen_output> chosen = save_dialog(request);
        if (!chosen)
            return;
        // An answer that makes no path leaves the earlier output_path as it was.
        const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
        if (!path.empty())
            set_output_path(path);
    });
}

// Builds the field set of the polygon class, has it checked when a group-by field is copied in,
// and creates the staged class. The outcome is told through output_feature_class, which is still
// null after a declined correction.
void CConvexHull::prepare_output()
{
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::new_field(L"OID", esriFieldTypeOID).get());
    IGeometryDefEditPtr geometry = gdb::new_geometry_def();
    geometry->put_GeometryType(esriGeometryPolygon);
    geometry->put_SpatialReference(spatial_reference->Clone().get());
    IFieldEditPtr shape = utils::new_field(L"Shape", esriFieldTypeGeometry);
    shape->put_GeometryDef(geometry.get());
    fields->AddField(shape.get());
    const std::wstring path = GetDlgItemText(res::convex_hull_dlg::output_edit);
    IFieldsPtr output_fields = fields;
    if (!group_by_fields.empty() && listed_fields) {
        IFieldPtr group = listed_fields->Field(group_by_fields.front());
        fields->AddField(group->Clone().get());
        IEnumFieldErrorPtr errors;
        IFieldsPtr corrected;
        if (!utils::validate_fields_at_path(path, fields.get(), errors, corrected) && errors) {
            std::wstring report;
            errors->Reset();
            while (IFieldErrorPtr error = errors->Next()) {
                // Only clashing names are put to the user. A group-by field called Shape, for
                // instance, repeats the name of the geometry field added above.
                if (error->FieldError() != esriDuplicatedFieldName)
                    continue;
                report += load_string(res::str::bad_group_by_field) + L" '" + group->Name() + L"' (" +
                    utils::field_name_error_text(error->FieldError()) + L")\n" +
                    load_string(res::str::convex_hull_corrected_field) + L" '" +
                    corrected->Field(error->FieldIndex())->Name() + L"'\r\n\r\n";
            }
            // Saying no returns before layers are removed or data is created; OnOK then finds no
            // class and keeps the dialog open.
            if (!report.empty() &&
                !ask_yes_no(report + L"\n\n" + load_string(res::str::convex_hull_accept_changes), MB_ICONERROR))
                return;
        }
        output_fields = corrected;
    }
    // Layers that show data at this path leave the map before a class is created there.
    utils::remove_layers_with_path(path, document.get());
    staged_output = utils::create_feature_class_at_path(path, output_fields.get(), true);
    output_feature_class = staged_output.feature_class();
}

void CConvexHull::OnOK()
{
    output_feature_class = nullptr;
    staged_output = {};
    const bool checked = guarded([this] {
        convex_hull = IsDlgButtonChecked(res::convex_hull_dlg::convex_radio) == BST_CHECKED;
        if (!input_feature_layer || !input_feature_layer->FeatureClass())
            throw velkor::exception(load_string(res::str::input_layer_is_not_specified));
        if (output_path.empty())
            throw velkor::exception(load_string(res::str::file_name_must_be_specified));
        if (!buffer_size_valid)
            throw velkor::exception(load_string(res::str::convex_hull_incorrect_buffer_size));
        // The output must not take the place of the layer it is computed from, so equal paths are
        // refused before anything is created.
        if (same_data_path(utils::get_dataset_path(IUnknownPtr(input_table()).get(), false), output_path))
            throw velkor::exception(load_string(res::str::source_and_output_storages_must_be));
        IFeatureWorkspacePtr workspace = utils::open_workspace(utils::dir_name(output_path));
        // A workspace in an edit session is refused. One that could not be opened passes this test
        // and is left to the steps that follow.
        if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get()))
            throw velkor::exception(load_string(res::str::convex_hull_cannot_create_output_storage_in_workspace));
        utils::refuse_unwritable_output(output_path);
        // Asked last, so that the user does not confirm a replacement that another check would
        // refuse anyway. No result is read; an exception from the call fails the checks.
        velkor::confirm_replacing(output_path);
    });
    if (!checked)
        return;
    // Whatever fails here ends in the one message below.
    try {
        prepare_output();
    } catch (...) {
        output_feature_class = nullptr;
        staged_output = {};
    }
    // Three ways lead here: an exception in prepare_output, a declined correction, and a creation
    // that gave no class.
    if (!output_feature_class) {
        show_error(load_string(res::str::cannot_create_output_feature_class_here));
        return;
    }
    EndDialog(IDOK);
}
