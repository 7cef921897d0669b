#pragma once
// Pixel types against GDAL's data types. Internal to platform_raster.
#include <gdal.h>

#include "platform/raster/pixel_type.h"

class GDALRasterBand;

namespace raster {

// GDAL stores signed bytes as Byte with a PIXELTYPE=SIGNEDBYTE marker and
// 1-, 2- and 4-bit pixels as Byte with NBITS.
rstPixelType pixel_type_of(GDALRasterBand& band);
// The GDAL type of a pixel block's storage for the pixel type.
GDALDataType buffer_type_of(rstPixelType type);

}  // namespace raster
