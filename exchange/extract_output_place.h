#pragma once
// Where Extract Map may write: never into the folder, GeoPackage or file
// geodatabase that a chosen layer's data is read from, so that a run (and
// its clean-up after a failure) can never touch the user's input.
#include <string>

#include "core/layer_tree.h"
#include "platform/carto/ilayer.h"

namespace velkor {

// True when `output` (a folder, GeoPackage or geodatabase path) is the
// folder that holds the layer's files, or the GeoPackage or geodatabase
// that holds its class. Paths are compared as the places on disk they name.
bool output_holds_layer_data(ILayer* layer, const std::wstring& output);

// The first layer of the tree whose data `output` holds; null for none.
ILayerPtr first_layer_held_by(const LayerTree& layers, const std::wstring& output);

}  // namespace velkor
