#pragma once
// Adds a feature to an OGR layer. OGR's CreateFeature first asks the layer
// twice for its capabilities (a chain of string compares, about 1,900
// instructions a feature on a shapefile) to turn curves and measures into
// what the layer stores; a feature with only linear shapes without M needs
// no such turning and goes straight to the layer's own write.
#include <ogrsf_frmts.h>

namespace gdb {

OGRErr create_feature(OGRLayer& layer, OGRFeature& feature);

}  // namespace gdb
