#pragma once
// The bands of a raster in order. Internal to platform_raster.
#include <cstddef>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"

namespace raster {

class EnumRasterBand final : public com::Object<IEnumRasterBand> {
public:
    explicit EnumRasterBand(std::vector<IRasterBandPtr> bands) : bands_(std::move(bands)) {}

    IRasterBandPtr Next() override { return next_ < bands_.size() ? bands_[next_++] : nullptr; }
    void Reset() override { next_ = 0; }

private:
    std::vector<IRasterBandPtr> bands_;
    std::size_t next_ = 0;
};

}  // namespace raster
