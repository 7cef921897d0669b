#pragma once
// A folder of raster files. Internal to platform_raster.
#include <string>

#include "platform/com/unknown.h"
#include "platform/raster/iraster_workspace.h"

namespace raster {

class RasterWorkspace final : public com::Object<IRasterWorkspace2> {
public:
    // folder: an existing folder, UTF-8, "/" separators.
    explicit RasterWorkspace(std::string folder);

    IRasterDatasetPtr OpenRasterDataset(const std::wstring& name) override;
    IRasterDatasetPtr CreateRasterDataset(const std::wstring& name, const std::wstring& format, RasterPoint origin,
                                          long columns, long rows, double cell_width, double cell_height,
                                          long band_count, rstPixelType pixel_type,
                                          ISpatialReference* spatial_reference, bool permanent) override;

    // The file of a dataset name; a name that is not one file name inside
    // the folder raises E_INVALIDARG.
    std::string path_of(const std::wstring& name) const;

private:
    std::string folder_;
};

}  // namespace raster
