/*
 * Keeps the split and source-ID controls consistent with each other and builds the output field
 * list that goes with them. Clicks change which controls are enabled; check_options() turns the
 * final state into adjacent_mode, which build_output_fields() and wants_id_field() read, so it has
 * to run before them. Mode 1 has its own field layout, the others use the base's.
 */
#include "dialogs/polygons2polylines_dlg.h"

#include "core/field_utils.h"
#include "core/field_utils_output.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"

namespace velkor {

CPolygons2PolylinesDlg::CPolygons2PolylinesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                               const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_output_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = IDD;
    on_command(res::polygons2polylines_dlg::split, BN_CLICKED, [this] { on_split_adjacent_clicked(); });
    on_command(res::polygons2polylines_dlg::one_polyline, BN_CLICKED, [this] { update_id_choice(); });
    on_command(res::polygons2polylines_dlg::two_polylines, BN_CLICKED, [this] { update_id_choice(); });
}

bool CPolygons2PolylinesDlg::OnInitDialog()
{
    simple_tool_output_dlg::OnInitDialog();
    CheckDlgButton(res::polygons2polylines_dlg::split, split_adjacent ? BST_CHECKED : BST_UNCHECKED);
    // The one-polyline choice is always offered first, whatever ran last.
    CheckDlgButton(res::polygons2polylines_dlg::one_polyline, BST_CHECKED);
    CheckDlgButton(res::polygons2polylines_dlg::two_polylines, BST_UNCHECKED);
    // Reads back the box set above, so it has to follow the CheckDlgButton calls.
    on_split_adjacent_clicked();
    on_input_changed();
    return true;
}

void CPolygons2PolylinesDlg::on_split_adjacent_clicked()
{
    split_adjacent = IsDlgButtonChecked(res::polygons2polylines_dlg::split) == BST_CHECKED;
    EnableDlgItem(res::polygons2polylines_dlg::one_polyline, split_adjacent);
    EnableDlgItem(res::polygons2polylines_dlg::two_polylines, split_adjacent);
    update_id_choice();
}

// With splitting off the ID check box stays available even though the one-polyline button is still
// checked; with splitting on and that button checked, both ID controls are disabled. The name box
// also needs add_id_field.
void CPolygons2PolylinesDlg::update_id_choice()
{
    // One polyline per shared boundary belongs to two polygons: it carries
    // their ids in LEFT_FID and RIGHT_FID, and no single source ID.
    const bool shared_ids = split_adjacent &&
        IsDlgButtonChecked(res::polygons2polylines_dlg::one_polyline) == BST_CHECKED;
    EnableDlgItem(add_id_id, !shared_ids);
    id_edit.EnableWindow(!shared_ids && add_id_field);
}

void CPolygons2PolylinesDlg::check_options()
{
    split_adjacent = IsDlgButtonChecked(res::polygons2polylines_dlg::split) == BST_CHECKED;
    // The split box decides first: unchecked gives 0 whichever radio button is set.
    if (!split_adjacent)
        adjacent_mode = 0;
    else if (IsDlgButtonChecked(res::polygons2polylines_dlg::one_polyline) == BST_CHECKED)
        adjacent_mode = 1;
    else if (IsDlgButtonChecked(res::polygons2polylines_dlg::two_polylines) == BST_CHECKED)
        adjacent_mode = 2;
}

IFieldsPtr CPolygons2PolylinesDlg::build_output_fields(IFields* source_fields)
{
    if (adjacent_mode != 1)
        return simple_tool_output_dlg::build_output_fields(source_fields);
    const long shape = utils::find_field_by_type(source_fields, esriFieldTypeGeometry);
    if (shape < 0)
        throw _com_error(E_POINTER);
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::new_field(L"FID", esriFieldTypeOID).get());
    IFieldPtr source_shape = source_fields->Field(shape);
    // Field and geometry definition are cloned before the type is changed, so the source feature
    // class keeps its polygon definition.
    IFieldEditPtr polyline(source_shape->Clone());
    IGeometryDefPtr definition = source_shape->GeometryDef()->Clone();
    IGeometryDefEditPtr(definition)->put_GeometryType(esriGeometryPolyline);
    polyline->put_GeometryDef(definition.get());
    fields->AddField(polyline.get());
    fields->AddField(utils::new_field(L"LEFT_FID", esriFieldTypeInteger).get());
    fields->AddField(utils::new_field(L"RIGHT_FID", esriFieldTypeInteger).get());
    // One entry per field added above, in the same order; -1 leaves all four without a source
    // field to copy. A further AddField() needs a further entry.
    field_map.assign(4, -1);
    return fields;
}

}  // namespace velkor
