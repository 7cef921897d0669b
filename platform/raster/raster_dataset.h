#pragma once
// A raster file with its bands. Internal to platform_raster.
#include <memory>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_props.h"

namespace raster {

class GdalRasterFile;

class RasterDataset final : public com::Object<IRasterDataset, IRaster, IRasterBandCollection, IRasterProps> {
public:
    explicit RasterDataset(std::shared_ptr<GdalRasterFile> file);

    std::wstring Format() const override;
    std::wstring CompleteName() const override;
    IRasterPtr CreateDefaultRaster() override;

    long Count() const override;
    IRasterBandPtr Item(long index) override;
    IEnumRasterBandPtr Bands() override;

    long Width() const override;
    long Height() const override;
    RasterExtent Extent() const override;
    RasterPoint MeanCellSize() const override;
    ISpatialReferencePtr SpatialReference() const override;
    rstPixelType PixelType() const override;
    std::optional<double> NoDataValue() const override;
    void put_NoDataValue(double value) override;

private:
    std::shared_ptr<GdalRasterFile> file_;
    // The same band object on every call.
    std::vector<IRasterBandPtr> bands_;
};

}  // namespace raster
