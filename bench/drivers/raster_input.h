#pragma once
// Band 1 of a raster file, as the surface operations read it.
#include <string>

#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_dataset.h"

namespace bench_driver {

IRasterDatasetPtr open_raster(const std::string& path);
IRasterBandPtr first_band(IRasterDataset* dataset);

}  // namespace bench_driver
