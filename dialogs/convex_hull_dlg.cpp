#include "dialogs/convex_hull_dlg.h"

#include "core/catalog_save_dialog.h"
#include "core/exception.h"
#include "core/dataset_utils.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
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

namespace {

using namespace velkor::surface_dialogs;
using velkor::load_string;

constexpr int buffer_edit = 12402;
constexpr int buffer_label = 12403;
constexpr int use_selected_box = 12404;
constexpr int layer_combo_id = 12405;
constexpr int description_edit = 12406;
constexpr int output_edit = 12408;
constexpr int select_file_button = 12409;
constexpr int group_by_list = 12410;
constexpr int convex_radio = 12415;
constexpr int records_label = 12417;
constexpr unsigned folder_icon = 10003;

constexpr unsigned black = 0;
constexpr unsigned red = 255;

IFieldEditPtr new_field(const std::wstring& name, esriFieldType type)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(type);
    return field;
}

}  // namespace

CConvexHull::CConvexHull(unsigned resource_id, CDialog* parent, IMxDocument* document_, const utils::filter_pred<ILayerPtr>* layer_filter)
    : esri_dialog_base(resource_id, parent, document_),
      focus_map(document_ ? document_->FocusMap() : nullptr),
      save_dialog(velkor::catalog_save_output),
      layer_combo(layer_filter)
{
    help_id = 12400;
    on_command(layer_combo_id, CBN_SELCHANGE, [this] { on_input_changed(); });
    on_command(select_file_button, BN_CLICKED, [this] { on_select_file(); });
    on_command(group_by_list, CBN_SELCHANGE, [this] { on_group_by_changed(); });
    on_command(buffer_edit, EN_CHANGE, [this] { on_buffer_changed(); });
    on_command(use_selected_box, BN_CLICKED, [this] { use_selected = IsDlgButtonChecked(use_selected_box) == BST_CHECKED; });
}

IAttributeTablePtr CConvexHull::input_table() const
{
    return IAttributeTablePtr(input_feature_layer);
}

bool CConvexHull::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    records_count.SubclassDlgItem(records_label, *this);
    layer_combo.SubclassDlgItem(layer_combo_id, *this);
    CheckDlgButton(convex_radio, BST_CHECKED);
    window()->set_item_icon(select_file_button, folder_icon);
    SetDlgItemText(output_edit, output_path);
    records_count.attribute_table(nullptr);
    if (!focus_map || focus_map->LayerCount() <= 0)
        return true;
    layer_combo.attach_image_list();
    layer_combo.set_map(focus_map.get());
    if (ILayerPtr selected = utils::selected_layer(document.get()))
        layer_combo.select_layer(selected.get());
    guarded([this] { input_changed(); });
    use_selected = IsDlgButtonChecked(use_selected_box) == BST_CHECKED;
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
    use_selected = selected > 0;
    CheckDlgButton(use_selected_box, use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(use_selected_box, use_selected);

    IGeoDatasetPtr dataset{input_feature_layer};
    spatial_reference = dataset ? dataset->SpatialReference() : nullptr;
    if (!spatial_reference)
        spatial_reference = ISpatialReferencePtr(create_unknown_coordinate_system());
    describe_spatial_reference();

    IFeatureClassPtr feature_class = input_feature_layer ? input_feature_layer->FeatureClass() : nullptr;
    refresh_group_by_list(feature_class ? ITablePtr(feature_class)->Fields() : nullptr);
    on_group_by_changed();
}

void CConvexHull::describe_spatial_reference()
{
    std::wstring kind = load_string(15412);
    std::wstring unit;
    if (IProjectedCoordinateSystemPtr projected{spatial_reference}) {
        kind = load_string(15410);
        if (ILinearUnitPtr linear = projected->CoordinateUnit())
            unit = linear->Name();
    } else if (IGeographicCoordinateSystemPtr geographic{spatial_reference}) {
        kind = load_string(15411);
        if (IAngularUnitPtr angular = geographic->CoordinateUnit())
            unit = angular->Name();
    }
    SetDlgItemText(description_edit, load_string(15409) + L" " + kind + L" " + load_string(15413) + L"\n" + load_string(15414) + L" " +
                                         spatial_reference->Name());
    SetDlgItemText(buffer_label, load_string(15408) + (unit.empty() ? L"" : L" [" + unit + L"]") + L":");
}

void CConvexHull::refresh_group_by_list(IFieldsPtr fields)
{
    // The same field set (the same layer chosen again) keeps the user's choice.
    if (fields && fields.get() == listed_fields.get())
        return;
    listed_fields = fields;
    window()->reset_items(group_by_list);
    window()->add_item(group_by_list, L"- None -", -1);
    for (long i = 0; listed_fields && i < listed_fields->FieldCount(); ++i) {
        IFieldPtr field = listed_fields->Field(i);
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry)
            continue;
        window()->add_item(group_by_list, field->Name() + L" [" + utils::to_wstring(field->Type()) + L"]", i);
    }
    window()->set_current_index(group_by_list, 0);
}

void CConvexHull::on_group_by_changed()
{
    group_by_fields.clear();
    const int item = window()->current_index(group_by_list);
    if (item < 0)
        return;
    const auto data = static_cast<std::int32_t>(window()->item_data(group_by_list, item));
    if (data != -1)
        group_by_fields.push_back(data);
}

void CConvexHull::on_buffer_changed()
{
    buffer_size_valid = false;
    if (const std::optional<double> value = whole_number(GetDlgItemText(buffer_edit))) {
        buffer_size = *value;
        buffer_size_valid = true;
    }
    window()->set_text_colour(buffer_label, buffer_size_valid ? black : red);
}

void CConvexHull::set_output_path(const std::wstring& path)
{
    output_path = path;
    SetDlgItemText(output_edit, path);
}

void CConvexHull::on_select_file()
{
    guarded([this] {
        velkor::output_request request;
        request.title = load_string(15407);
        request.button_caption = load_string(15406);
        request.default_kind = 3;
        const std::optional<velkor::chosen_output> chosen = save_dialog(request);
        if (!chosen)
            return;
        const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
        if (!path.empty())
            set_output_path(path);
    });
}

void CConvexHull::prepare_output()
{
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(new_field(L"OID", esriFieldTypeOID).get());
    IGeometryDefEditPtr geometry = gdb::new_geometry_def();
    geometry->put_GeometryType(esriGeometryPolygon);
    geometry->put_SpatialReference(spatial_reference->Clone().get());
    IFieldEditPtr shape = new_field(L"Shape", esriFieldTypeGeometry);
    shape->put_GeometryDef(geometry.get());
    fields->AddField(shape.get());
    const std::wstring path = GetDlgItemText(output_edit);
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
                if (error->FieldError() != esriDuplicatedFieldName)
                    continue;
                report += load_string(15421) + L" '" + group->Name() + L"' (" + utils::field_name_error_text(error->FieldError()) + L")\n" +
                          load_string(15422) + L" '" + corrected->Field(error->FieldIndex())->Name() + L"'\r\n\r\n";
            }
            if (!report.empty() && !ask_yes_no(report + L"\n\n" + load_string(15423), MB_ICONERROR))
                return;
        }
        output_fields = corrected;
    }
    utils::remove_layers_with_path(path, document.get());
    output_feature_class = utils::create_feature_class_at_path(path, output_fields.get(), true);
}

void CConvexHull::OnOK()
{
    output_feature_class = nullptr;
    const bool checked = guarded([this] {
        convex_hull = IsDlgButtonChecked(convex_radio) == BST_CHECKED;
        if (!input_feature_layer || !input_feature_layer->FeatureClass())
            throw velkor::exception(load_string(15465));
        if (output_path.empty())
            throw velkor::exception(load_string(15416));
        if (!buffer_size_valid)
            throw velkor::exception(load_string(15417));
        if (same_data_path(utils::get_dataset_path(IUnknownPtr(input_table()).get(), false), output_path))
            throw velkor::exception(load_string(15418));
        IFeatureWorkspacePtr workspace = utils::open_workspace(utils::dir_name(output_path));
        if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get()))
            throw velkor::exception(load_string(15419));
        utils::refuse_unwritable_output(output_path);
        velkor::confirm_replacing(output_path);
    });
    if (!checked)
        return;
    // Whatever fails here ends in the one message below.
    try {
        prepare_output();
    } catch (...) {
        output_feature_class = nullptr;
    }
    if (!output_feature_class) {
        show_error(load_string(15420));
        return;
    }
    EndDialog(IDOK);
}
