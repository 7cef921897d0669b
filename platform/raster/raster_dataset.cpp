#include "platform/raster/raster_dataset.h"

#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_format.h"
#include "platform/raster/raster_text.h"

namespace raster {

RasterDataset::RasterDataset(std::shared_ptr<GdalRasterFile> file) : RasterOverFile(std::move(file)) {}

std::wstring RasterDataset::Format() const
{
    return format_of(file()->dataset(), file()->path());
}

std::wstring RasterDataset::CompleteName() const
{
    return from_utf8(file()->path());
}

// The dataset's own raster: its bands are the dataset's.
IRasterPtr RasterDataset::CreateDefaultRaster()
{
    return IRasterPtr(this);
}

}  // namespace raster
