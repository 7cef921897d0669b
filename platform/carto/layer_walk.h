#pragma once
// Walks over layer trees in map order: each layer, then (for composite
// layers) its members, recursively.
#include <functional>
#include <vector>

#include "platform/carto/ilayer.h"

namespace carto {

// The layers of the list and, when recursive, their members, in map order.
std::vector<ILayerPtr> layers_in_order(const std::vector<ILayerPtr>& top, bool recursive);
// The members of a composite layer (none for other layers).
std::vector<ILayerPtr> members_of(ILayer* layer);
// Whether `layer` is `group` or lies inside it at any depth.
bool contains_layer(ILayer* group, ILayer* layer);

IEnumLayerPtr make_layer_enumeration(std::vector<ILayerPtr> layers);

}  // namespace carto
