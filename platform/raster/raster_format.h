#pragma once
// Raster format names against GDAL drivers. Internal to platform_raster.
#include <string>

class GDALDataset;
class GDALDriver;

namespace raster {

// The GDAL driver that writes a format: "TIFF" and "GRID" GTiff, "IMAGINE
// Image" HFA. Any other name raises E_INVALIDARG.
const char* driver_of_format(const std::wstring& format);
// True for the three format names above.
bool is_writable_format(const std::wstring& format);
// A registered driver by its short name; a missing one raises E_FAIL.
GDALDriver& driver_named(const char* name);
// The format name of an opened dataset (IRasterDataset::Format).
std::wstring format_of(GDALDataset& dataset, const std::string& path);

}  // namespace raster
