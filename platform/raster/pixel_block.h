#pragma once
// A one-plane pixel block, made by a band. Internal to platform_raster.
#include "platform/com/unknown.h"
#include "platform/raster/ipixel_block.h"

namespace raster {

class PixelBlock final : public com::Object<IPixelBlock> {
public:
    PixelBlock(rstPixelType type, long columns, long rows);

    long Width() const override { return pixels_.Columns(); }
    long Height() const override { return pixels_.Rows(); }
    rstPixelType PixelType(long plane) const override;
    PixelArray& PixelData(long plane) override;
    void put_PixelData(long plane, PixelArray pixels) override;

private:
    void check_plane(long plane) const;

    PixelArray pixels_;
};

}  // namespace raster
