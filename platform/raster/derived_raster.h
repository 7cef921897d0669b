#pragma once
// A clipped or projected raster, kept as a virtual raster over its source.
// Internal to platform_raster.
#include "platform/com/unknown.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/isave_as.h"
#include "platform/raster/raster_over_file.h"

namespace raster {

class DerivedRaster final : public com::Object<IRaster, ISaveAs>, public RasterOverFile {
public:
    explicit DerivedRaster(std::shared_ptr<GdalRasterFile> file) : RasterOverFile(std::move(file)) {}

    bool CanSaveAs(const std::wstring& format) const override;
    IRasterDatasetPtr SaveAs(const std::wstring& name, IWorkspace* workspace, const std::wstring& format) override;
};

}  // namespace raster
