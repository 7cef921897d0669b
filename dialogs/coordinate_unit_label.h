#pragma once
// The unit beside a distance the user types for a layer: the name of the
// linear unit of a projected system, or of the angular unit of a
// geographic one, as "Meter(s)".
#include <string>

#include "platform/carto/ilayer.h"
#include "platform/geodatabase/table.h"

namespace velkor {

// "" when the layer has no feature class or its system has no unit.
std::wstring coordinate_unit_label(ILayer* layer);

// The shape type of a feature layer's class; esriGeometryNull for anything else.
esriGeometryType layer_shape_type(ILayer* layer);

}  // namespace velkor
