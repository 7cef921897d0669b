#pragma once
// Layer filters by interface id, as IMap::Layers takes them in a UID.
#include <functional>

#include "platform/carto/ilayer.h"

class IUID;

namespace carto {

// Accepts every layer for a null UID or one without a value; layers offering
// the interface for a known interface id; none for any other id.
std::function<bool(ILayer*)> layer_filter_for(IUID* filter);

}  // namespace carto
