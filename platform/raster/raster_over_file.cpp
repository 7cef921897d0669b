/*
 * Holds an open raster file and one band object for each of its bands, made once at construction.
 * Size, extent, cell size and spatial reference are asked of the GDAL dataset, while pixel type
 * and no-data value are those of the first band. Setting the no-data value goes to all bands.
 */
#include "platform/raster/raster_over_file.h"

#include <string>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/enum_raster_band.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/gdal_raster_props.h"
#include "platform/raster/raster_band.h"
#include "platform/raster/raster_text.h"

namespace raster {

RasterOverFile::RasterOverFile(std::shared_ptr<GdalRasterFile> file) : file_(std::move(file))
{
    // The parameter has been moved from, so the body must use file_.
    const int count = file_->dataset().GetRasterCount();
    // GDAL numbers bands from 1 and bands_ is indexed from 0, so Item(0) returns band number 1 and
    // Item(2) band number 3.
    for (int number = 1; number <= count; ++number)
        bands_.push_back(com::make<RasterBand>(file_, number));
}

long RasterOverFile::Count() const
{
    return static_cast<long>(bands_.size());
}

IRasterBandPtr RasterOverFile::Item(long index)
{
    if (index < 0 || index >= Count())
        _com_issue_errorex(E_INVALIDARG,
                           L"The raster " + quoted_path(file_->path()) + L" has no band " + std::to_wstring(index) +
                               L" (it has " + std::to_wstring(Count()) + L")");
    return bands_[static_cast<std::size_t>(index)];
}

IEnumRasterBandPtr RasterOverFile::Bands()
{
    return com::make<EnumRasterBand>(bands_);
}

long RasterOverFile::Width() const
{
    return file_->dataset().GetRasterXSize();
}

long RasterOverFile::Height() const
{
    return file_->dataset().GetRasterYSize();
}

IEnvelopePtr RasterOverFile::Extent() const
{
    return extent_of(file_->dataset());
}

RasterCellSize RasterOverFile::MeanCellSize() const
{
    return cell_size_of(file_->dataset());
}

ISpatialReferencePtr RasterOverFile::SpatialReference() const
{
    return spatial_reference_of(file_->dataset());
}

rstPixelType RasterOverFile::PixelType() const
{
    // The first band speaks for the raster even if later bands differ; a raster without bands has
    // no known type.
    return bands_.empty() ? PT_UNKNOWN : IRasterPropsPtr(bands_.front())->PixelType();
}

std::optional<double> RasterOverFile::NoDataValue() const
{
    return bands_.empty() ? std::nullopt : IRasterPropsPtr(bands_.front())->NoDataValue();
}

void RasterOverFile::put_NoDataValue(double value)
{
    // Bands are changed one after another, so if one raises, those before it keep the new value.
    for (const IRasterBandPtr& band : bands_)
        IRasterPropsPtr(band)->put_NoDataValue(value);
}

std::shared_ptr<GdalRasterFile> raster_file_of(IUnknown* raster)
{
    if (!raster)
        _com_issue_errorex(E_POINTER, L"A null raster was passed");
    // RasterOverFile is a separate base class, not an interface of the object, so only a dynamic
    // cast can reach it from IUnknown. It succeeds for any class derived from RasterOverFile and
    // gives null for other objects.
    auto* ours = dynamic_cast<RasterOverFile*>(raster);
    if (!ours)
        _com_issue_errorex(E_INVALIDARG, L"The object passed is not a raster read from a file");
    return ours->file();
}

}  // namespace raster
