#pragma once
// Writing a new raster file, replacing an existing raster only once the new
// one exists. Internal to platform_raster.
#include <memory>
#include <string>

#include "platform/geometry/fwd.h"
#include "platform/raster/pixel_type.h"

namespace raster {

class GdalRasterFile;

struct RasterCreation {
    const char* driver = nullptr;  // GDAL short name
    double origin_x = 0.0;  // lower-left corner
    double origin_y = 0.0;
    long columns = 0;
    long rows = 0;
    double cell_width = 0.0;
    double cell_height = 0.0;
    long band_count = 0;
    rstPixelType pixel_type = PT_UNKNOWN;
    ISpatialReference* spatial_reference = nullptr;
};

// Writes the raster at `path` (UTF-8) and returns it open for update. Bad
// arguments raise E_INVALIDARG; an existing file that is no raster E_FAIL.
std::shared_ptr<GdalRasterFile> create_raster_file(const std::string& path, const RasterCreation& creation);

}  // namespace raster
