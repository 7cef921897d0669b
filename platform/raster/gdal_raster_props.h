#pragma once
// What IRasterProps reports, read from a GDAL dataset or band. Internal to
// platform_raster.
#include <optional>

#include "platform/geometry/fwd.h"
#include "platform/raster/raster_geometry.h"

class GDALDataset;
class GDALRasterBand;

namespace raster {

// From the geotransform; a raster without one covers (0, 0)-(columns, rows).
// The envelope carries the dataset's spatial reference.
IEnvelopePtr extent_of(GDALDataset& dataset);
RasterCellSize cell_size_of(GDALDataset& dataset);
// The unknown coordinate system when the dataset has none.
ISpatialReferencePtr spatial_reference_of(GDALDataset& dataset);

std::optional<double> no_data_of(GDALRasterBand& band);
// Sets the value and drops the band's statistics, which depended on it.
void set_no_data(GDALRasterBand& band, double value);
// Removes stored statistics after the cells or the NoData value changed.
void drop_statistics(GDALRasterBand& band);

}  // namespace raster
