#include "platform/raster/raster_dataset.h"

#include <string>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/enum_raster_band.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/gdal_raster_props.h"
#include "platform/raster/raster_band.h"
#include "platform/raster/raster_format.h"
#include "platform/raster/raster_text.h"

namespace raster {

RasterDataset::RasterDataset(std::shared_ptr<GdalRasterFile> file) : file_(std::move(file))
{
    const int count = file_->dataset().GetRasterCount();
    for (int number = 1; number <= count; ++number)
        bands_.push_back(com::make<RasterBand>(file_, number));
}

std::wstring RasterDataset::Format() const
{
    return format_of(file_->dataset(), file_->path());
}

std::wstring RasterDataset::CompleteName() const
{
    return from_utf8(file_->path());
}

IRasterPtr RasterDataset::CreateDefaultRaster()
{
    return IRasterPtr(this);
}

long RasterDataset::Count() const
{
    return static_cast<long>(bands_.size());
}

IRasterBandPtr RasterDataset::Item(long index)
{
    if (index < 0 || index >= Count())
        _com_issue_errorex(E_INVALIDARG, L"The raster " + quoted_path(file_->path()) + L" has no band " +
                                             std::to_wstring(index) + L" (it has " + std::to_wstring(Count()) +
                                             L")");
    return bands_[static_cast<std::size_t>(index)];
}

IEnumRasterBandPtr RasterDataset::Bands()
{
    return com::make<EnumRasterBand>(bands_);
}

long RasterDataset::Width() const
{
    return file_->dataset().GetRasterXSize();
}

long RasterDataset::Height() const
{
    return file_->dataset().GetRasterYSize();
}

RasterExtent RasterDataset::Extent() const
{
    return extent_of(file_->dataset());
}

RasterPoint RasterDataset::MeanCellSize() const
{
    return cell_size_of(file_->dataset());
}

ISpatialReferencePtr RasterDataset::SpatialReference() const
{
    return spatial_reference_of(file_->dataset());
}

rstPixelType RasterDataset::PixelType() const
{
    return bands_.empty() ? PT_UNKNOWN : IRasterPropsPtr(bands_.front())->PixelType();
}

std::optional<double> RasterDataset::NoDataValue() const
{
    return bands_.empty() ? std::nullopt : IRasterPropsPtr(bands_.front())->NoDataValue();
}

void RasterDataset::put_NoDataValue(double value)
{
    for (const IRasterBandPtr& band : bands_)
        IRasterPropsPtr(band)->put_NoDataValue(value);
}

}  // namespace raster
