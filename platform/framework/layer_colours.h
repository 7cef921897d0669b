#pragma once
// New layers of a map take distinct colours, so that points and lines stay
// visible over polygons drawn in the same default colour.
#include "platform/carto/imap.h"

namespace framework {

// Gives the layer (and the members of a group layer) whose single symbol is
// the one it made for itself and still has the default colour the first colour of a fixed set that no
// other layer of the map uses. Layers drawn otherwise are left alone.
void give_distinct_colour(IMap* map, ILayer* layer);

}  // namespace framework
