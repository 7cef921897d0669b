#pragma once
// The bands and properties of a raster read through GDAL, shared by the
// stored dataset and the clipped or projected rasters. Internal to
// platform_raster.
#include <memory>
#include <vector>

#include "platform/geodatabase/dataset.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_props.h"

namespace raster {

class GdalRasterFile;

class RasterOverFile : public virtual IRasterBandCollection, public virtual IRasterProps, public virtual IGeoDataset {
public:
    long Count() const override;
    IRasterBandPtr Item(long index) override;
    IEnumRasterBandPtr Bands() override;

    long Width() const override;
    long Height() const override;
    IEnvelopePtr Extent() const override;
    RasterCellSize MeanCellSize() const override;
    ISpatialReferencePtr SpatialReference() const override;
    rstPixelType PixelType() const override;
    std::optional<double> NoDataValue() const override;
    void put_NoDataValue(double value) override;

    const std::shared_ptr<GdalRasterFile>& file() const { return file_; }

protected:
    explicit RasterOverFile(std::shared_ptr<GdalRasterFile> file);

private:
    std::shared_ptr<GdalRasterFile> file_;
    // The same band object on every call.
    std::vector<IRasterBandPtr> bands_;
};

// The file behind one of our rasters or raster datasets; a null object
// raises E_POINTER, another object E_INVALIDARG.
std::shared_ptr<GdalRasterFile> raster_file_of(IUnknown* raster);

}  // namespace raster
