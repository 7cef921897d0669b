/*
 * Lets the user pick a source layer, an output layer that can take its shapes, and a field of that
 * output. Changes run one way: a new source resets the selection tick box and refilters the
 * outputs, and on_output_changed then refills the field list. Both handlers try to keep the
 * previous choice. OnOK copies the tick box and the field choice into members before closing.
 */
#include "dialogs/transfer_convert_dlg.h"

#include "core/map_access.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/coordinate_unit_label.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/dataset.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

}  // namespace

// Accepts outputs of the source's own shape type or of a lower one in the enumeration, where point
// is 1, multipoint 2, polyline 3 and polygon 4. A polyline source thus accepts 3, 2 and 1 but not
// 4. Any other type leaves the set empty, so no layer passes.
TCF_OutputFilter TCF_OutputFilter::create(const ILayerPtr& source)
{
    TCF_OutputFilter filter;
    filter.source = source;
    switch (layer_shape_type(source.get())) {
    case esriGeometryPolygon: filter.accepted_types = {4, 3, 2, 1}; break;
    case esriGeometryPolyline: filter.accepted_types = {3, 2, 1}; break;
    case esriGeometryMultipoint: filter.accepted_types = {2, 1}; break;
    case esriGeometryPoint: filter.accepted_types = {1}; break;
    default: break;
    }
    return filter;
}

// The source itself, layers without a feature class and datasets being edited are refused before
// the shape type is looked up.
bool TCF_OutputFilter::operator()(const ILayerPtr& layer) const
{
    if (!layer || layer == source)
        return false;
    IFeatureLayerPtr feature_layer(layer);
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    if (!feature_class || utils::is_dataset_being_edited(IDatasetPtr(feature_class).get()))
        return false;
    return accepted_types.count(static_cast<int>(feature_class->ShapeType())) > 0;
}

CTransferConvertDlg::CTransferConvertDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* source_filter)
    : esri_dialog_base(resource_id, parent, document_), source_combo(source_filter)
{
    help_id = IDD;
    on_command(res::transfer_convert_dlg::source, CBN_SELCHANGE, [this] { on_source_changed(); });
    on_command(res::transfer_convert_dlg::output, CBN_SELCHANGE, [this] { on_output_changed(); });
}

bool CTransferConvertDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    records_count.SubclassDlgItem(res::transfer_convert_dlg::records, *this);
    id_field_combo.SubclassDlgItem(res::transfer_convert_dlg::field, *this);
    id_field_combo.EnableWindow(false);
    output_combo.SubclassDlgItem(res::transfer_convert_dlg::output, *this);
    output_combo.attach_image_list();
    if (document)
        output_combo.set_map(document->FocusMap());
    output_combo.EnableWindow(false);
    source_combo.SubclassDlgItem(res::transfer_convert_dlg::source, *this);
    source_combo.attach_image_list();
    if (document) {
        source_combo.set_map(document->FocusMap());
        source_combo.select_layer(utils::selected_layer(document.get(), nullptr).get());
    }
    // Runs after all the controls are attached, because it and on_output_changed use every one of
    // them.
    on_source_changed();
    return true;
}

void CTransferConvertDlg::on_source_changed()
{
    ILayerPtr source = source_combo.selected_layer();
    records_count.attribute_table(IAttributeTablePtr(source).get());
    // The counter must have the new source's table before it is asked. Each source change resets
    // the tick box, overriding what the user had set for the former source.
    use_selected = records_count.selected_records() > 0;
    CheckDlgButton(res::transfer_convert_dlg::use_selected, use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::transfer_convert_dlg::use_selected, use_selected);

    const TCF_OutputFilter filter = TCF_OutputFilter::create(source);
    // Taken before the filter changes, so the same output can be selected again if it still
    // qualifies.
    ILayerPtr remembered = output_combo.selected_layer();
    output_combo.set_filter(&filter);
    output_combo.select_layer(remembered.get());
    output_combo.EnableWindow(output_combo.selected_layer() != nullptr);
    on_output_changed();
}

void CTransferConvertDlg::on_output_changed()
{
    const int previous = id_field_combo.GetCurSel();
    // Remembered by name, since the same field may sit at another position in a different output.
    const std::wstring remembered = previous >= 0 ? id_field_combo.GetLBText(previous) : std::wstring();
    id_field_combo.ResetContent();
    IFeatureLayerPtr output(output_combo.selected_layer());
    IFeatureClassPtr feature_class = output ? output->FeatureClass() : nullptr;
    if (feature_class) {
        IFieldsPtr fields = ITablePtr(feature_class)->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            const esriFieldType type = field->Type();
            // The type test relies on enumeration order, from integer through single and double to
            // string. The item data holds the field's index in the class, which differs from the
            // list position once fields are skipped: with an object id at 0 and a shape at 1 left
            // out, the field at 2 still stores 2.
            if (field->Editable() && type >= esriFieldTypeInteger && type <= esriFieldTypeString)
                id_field_combo.SetItemData(id_field_combo.AddString(field->Name()), i);
        }
    }
    // Added even without an output, so the list is not empty. Its -1 is also what OnOK stores when
    // nothing is selected.
    id_field_combo.SetItemData(id_field_combo.AddString(L"-[" + load_string(res::str::none) + L"]-"), -1);
    // Entry 0 is the fallback when the remembered name is gone.
    int chosen = 0;
    for (int i = 0; i < id_field_combo.GetCount(); ++i) {
        if (id_field_combo.GetLBText(i) == remembered) {
            chosen = i;
            break;
        }
    }
    id_field_combo.SetCurSel(chosen);
    // A single entry means only the "none" choice is there, leaving nothing to pick.
    id_field_combo.EnableWindow(id_field_combo.GetCount() > 1);
}

void CTransferConvertDlg::OnOK()
{
    use_selected = IsDlgButtonChecked(res::transfer_convert_dlg::use_selected) == BST_CHECKED;
    const int current = id_field_combo.GetCurSel();
    id_field = current >= 0 ? static_cast<std::int32_t>(id_field_combo.GetItemData(current)) : -1;
    EndDialog(IDOK);
}

}  // namespace velkor
