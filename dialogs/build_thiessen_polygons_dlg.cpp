/*
 * Gives the Thiessen tool an output class with polygon shapes while taking the other fields over
 * from the list it is handed. The dialog overrides create_output to put this in place of the base
 * class's own creation step.
 */
#include "dialogs/build_thiessen_polygons_dlg.h"

#include "core/output_place.h"

namespace velkor {

utils::staged_output create_polygon_feature_class_at_path(const std::wstring& path, IFields* fields)
{
    IFieldsEditPtr copy(fields->Clone());
    for (long i = copy->FieldCount() - 1; i >= 0; --i) {
        IFieldPtr field = copy->Field(i);
        if (field->Type() != esriFieldTypeGeometry)
            continue;
        IFieldEditPtr polygon(field->Clone());
        // The field and its geometry definition are cloned before they are edited, so the caller's
        // field objects keep their shape type even if the copied list shares them.
        IGeometryDefPtr definition = field->GeometryDef()->Clone();
        IGeometryDefEditPtr(definition)->put_GeometryType(esriGeometryPolygon);
        polygon->put_GeometryDef(definition.get());
        copy->put_Field(i, polygon.get());
        break;
    }
    return create_output_feature_class(path, copy.get());
}

CBuildThiessenPolygonsDlg::CBuildThiessenPolygonsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                                     const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_output_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = IDD;
}

bool CBuildThiessenPolygonsDlg::OnInitDialog()
{
    simple_tool_output_dlg::OnInitDialog();
    on_input_changed();
    return true;
}

utils::staged_output CBuildThiessenPolygonsDlg::create_output(const std::wstring& path, IFields* fields)
{
    return create_polygon_feature_class_at_path(path, fields);
}

}  // namespace velkor
