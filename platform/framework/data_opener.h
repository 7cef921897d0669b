#pragma once
// Layers for Add Data: a shapefile, a feature class in a file geodatabase
// ("x.gdb/name", "x.gdb/dataset/name") or a GeoPackage ("x.gpkg/name"), or
// a raster file.
#include <string>

#include "platform/carto/ilayer.h"

namespace framework {

// The new layer; raises _com_error with a clear message when the path names
// nothing that can be shown.
ILayerPtr open_data_layer(const std::wstring& path);

}  // namespace framework
