/*
 * Tests a layer by the geometry type of the feature class behind it.
 */
#include "commands/layer_shape_filters.h"

#include <algorithm>

#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/table.h"

namespace velkor {

bool is_feature_layer_of(const ILayerPtr& layer, std::initializer_list<esriGeometryType> types)
{
    IFeatureLayerPtr feature_layer{layer};
    if (!feature_layer)
        return false;
    // A feature layer can lack its class, for example when its data source is broken; it then
    // matches no type.
    IFeatureClassPtr feature_class = feature_layer->FeatureClass();
    if (!feature_class)
        return false;
    return std::find(types.begin(), types.end(), feature_class->ShapeType()) != types.end();
}

}  // namespace velkor
