/*
 * Accepts a layer when its feature class holds polygons and its selection is not empty; layers
 * lacking a feature class, a selection interface or a selection set are turned down rather than
 * raising an error.
 */
#include "exchange/polygon_selection_filter.h"

#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"

bool SelectPolygonLayersWithSelectedFeatures::operator()(const ILayerPtr& layer) const
{
    IFeatureLayerPtr feature_layer{layer};
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    if (!feature_class || feature_class->ShapeType() != esriGeometryPolygon)
        return false;
    IFeatureSelectionPtr selection{layer};
    ISelectionSetPtr set = selection ? selection->SelectionSet() : nullptr;
    return set && set->Count() > 0;
}
