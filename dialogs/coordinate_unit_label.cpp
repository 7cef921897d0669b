/*
 * Walks from a layer to its feature class, and from there to a coordinate unit or a shape type; a
 * null at any step runs through to an empty string or esriGeometryNull.
 */
#include "dialogs/coordinate_unit_label.h"

#include "core/resource_text.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace velkor {

std::wstring coordinate_unit_label(ILayer* layer)
{
    IFeatureLayerPtr feature_layer(layer);
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    IGeoDatasetPtr dataset(feature_class);
    ISpatialReferencePtr reference = dataset ? dataset->SpatialReference() : nullptr;
    ISpatialReferenceInfoPtr unit;
    // The projected interface is tried before the geographic one; a null reference, or a system of
    // another kind, leaves unit null.
    if (IProjectedCoordinateSystemPtr projected{reference})
        unit = projected->CoordinateUnit();
    else if (IGeographicCoordinateSystemPtr geographic{reference})
        unit = geographic->CoordinateUnit();
    if (!unit)
        return {};
    return unit->Name() + L"(" + load_string(res::str::s) + L")";
}

esriGeometryType layer_shape_type(ILayer* layer)
{
    IFeatureLayerPtr feature_layer(layer);
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    return feature_class ? feature_class->ShapeType() : esriGeometryNull;
}

}  // namespace velkor
