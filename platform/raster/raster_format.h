#pragma once
// Raster format names against GDAL drivers. Internal to platform_raster.
#include <string>

class GDALDataset;

namespace raster {

// The GDAL driver that writes a format: "TIFF" and "GRID" GTiff, "IMAGINE
// Image" HFA. Any other name raises E_INVALIDARG.
const char* driver_of_format(const std::wstring& format);
// The format name of an opened dataset (IRasterDataset::Format).
std::wstring format_of(GDALDataset& dataset, const std::string& path);

}  // namespace raster
