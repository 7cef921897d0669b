#pragma once
// Layers for Add Data: a shapefile, a feature class in a file geodatabase
// ("x.gdb/name", "x.gdb/dataset/name") or a GeoPackage ("x.gpkg/name"), or
// a raster file, or a layer file (".lyr") with its stored renderer.
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"

namespace framework {

// The new layer; raises _com_error with a clear message when the path names
// nothing that can be shown. A layer file's data sources that could not be
// opened are described in `notes`.
ILayerPtr open_data_layer(const std::wstring& path, std::vector<std::wstring>* notes = nullptr);

}  // namespace framework
