#pragma once
// Finding a layer of a GDAL dataset by name.
#include <string>

class GDALDataset;

namespace gdb {

// The index of the dataset's layer of that name, ignoring case; -1 when
// there is none. A shapefile folder opens its other files to list them:
// what the driver says about those (an odd file beside, a file renamed
// since) belongs to no failure of this search and is not printed.
int layer_index(GDALDataset& dataset, const std::string& name);

}  // namespace gdb
