#pragma once
// A raster file with its bands. Internal to platform_raster.
#include "platform/com/unknown.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/raster_over_file.h"

namespace raster {

class RasterDataset final : public com::Object<IRasterDataset, IRaster>, public RasterOverFile {
public:
    explicit RasterDataset(std::shared_ptr<GdalRasterFile> file);

    std::wstring Format() const override;
    std::wstring CompleteName() const override;
    IRasterPtr CreateDefaultRaster() override;
};

}  // namespace raster
