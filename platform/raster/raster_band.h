/*
 * Declares one object that serves a band through three interfaces: the band itself, its raster
 * properties and its raw pixels. It stores only a share in the file object and a band number, so
 * size, type and no-data value are asked of the file each time.
 */
#pragma once
// One band of a raster file. Internal to platform_raster.
#include <memory>

#include "platform/com/unknown.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraw_pixels.h"

class PixelArray;

namespace raster {

class GdalRasterFile;

class RasterBand final : public com::Object<IRasterBand, IRasterProps, IRawPixels> {
public:
    // number counts from 1.
    RasterBand(std::shared_ptr<GdalRasterFile> file, int number);

    std::wstring Name() const override;
    bool HasStatistics() const override;
    void ComputeStatsAndHist() override;
    IRasterStatisticsPtr Statistics() override;

    long Width() const override;
    long Height() const override;
    IEnvelopePtr Extent() const override;
    RasterCellSize MeanCellSize() const override;
    ISpatialReferencePtr SpatialReference() const override;
    rstPixelType PixelType() const override;
    std::optional<double> NoDataValue() const override;
    void put_NoDataValue(double value) override;

    IPixelBlockPtr CreatePixelBlock(long columns, long rows) override;
    void Read(long column, long row, IPixelBlock* block) override;
    void Write(long column, long row, IPixelBlock* block) override;

private:
    PixelArray& checked_pixels(IPixelBlock* block) const;

    // Shared with the raster that made this band and with its sibling bands, so a band still held
    // by a caller keeps the file object alive.
    std::shared_ptr<GdalRasterFile> file_;
    int number_;
};

}  // namespace raster
