#pragma once
// Writing a raster file where another raster may already be. Internal to
// platform_raster.
#include <functional>
#include <memory>
#include <string>

class GDALDataset;
class GDALDriver;

namespace raster {

class GdalRasterFile;

// Makes the file at the path it is given and returns it open; raises on
// failure, leaving nothing behind.
using RasterWriter = std::function<GDALDataset*(const std::string& path)>;

// Writes the raster at `path` (UTF-8) and returns it open for update. When a
// raster is there already, the new one is written beside it under a hidden
// name and takes its place only once complete; if the swap fails the old
// raster is put back. An existing file that is no raster is never replaced
// (E_FAIL).
std::shared_ptr<GdalRasterFile> write_raster_file(const std::string& path, GDALDriver& driver,
                                                  const RasterWriter& write);

// A copy of the source written by the driver at `path`, replacing an existing
// raster as write_raster_file does; returned open for update.
std::shared_ptr<GdalRasterFile> copy_raster_file(GDALDataset& source, GDALDriver& driver, const std::string& path);

}  // namespace raster
