#pragma once
// The layer filters of the conversion commands that pass feature layers by
// the shape type of their class.
#include <initializer_list>

#include "core/layer_utils_filter.h"
#include "platform/carto/ilayer.h"
#include "platform/geometry/geometry_type.h"

namespace velkor {

// A feature layer with a feature class of one of the types.
bool is_feature_layer_of(const ILayerPtr& layer, std::initializer_list<esriGeometryType> types);

}  // namespace velkor
