#pragma once
// A folder of raster files. Internal to platform_raster.
#include <string>

#include "platform/com/unknown.h"
#include "platform/geodatabase/workspace.h"
#include "platform/raster/iraster_workspace.h"

namespace raster {

// Answers IWorkspace (and the workspace's IDataset) through the data
// layer's folder workspace of the same path.
class RasterWorkspace final : public com::Object<IRasterWorkspace2> {
public:
    // folder: an existing folder, UTF-8, "/" separators.
    explicit RasterWorkspace(std::string folder);

    IUnknown* QueryDelegate() noexcept override { return folder_workspace_.get(); }

    IRasterDatasetPtr OpenRasterDataset(const std::wstring& name) override;
    IRasterDatasetPtr CreateRasterDataset(const std::wstring& name, const std::wstring& format, IPoint* origin,
                                          long columns, long rows, double cell_width, double cell_height,
                                          long band_count, rstPixelType pixel_type,
                                          ISpatialReference* spatial_reference, bool permanent) override;

    const std::string& folder() const { return folder_; }

private:
    std::string path_of(const std::wstring& name) const;

    std::string folder_;
    IWorkspacePtr folder_workspace_;
};

// The folder of a raster workspace, or of any folder workspace (IWorkspace
// of type esriFileSystemWorkspace); null raises E_POINTER, another kind of
// workspace E_INVALIDARG.
std::string raster_folder_of(IUnknown* workspace);

// The file of a dataset name in the folder; a name that is not one file name
// inside the folder raises E_INVALIDARG.
std::string raster_dataset_path(const std::string& folder, const std::wstring& name);

}  // namespace raster
