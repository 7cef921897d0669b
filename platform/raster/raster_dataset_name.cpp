/*
 * Identifies a raster by a workspace name and a file name, without opening the raster until Open
 * is called. Open then goes through the folder's workspace, using whatever name and workspace are
 * set at that moment.
 */
#include "platform/raster/raster_dataset_name.h"

#include <filesystem>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"

namespace raster {

RasterDatasetName::RasterDatasetName(IWorkspaceName* workspace, std::wstring name)
    : workspace_(workspace), name_(std::move(name))
{
}

IUnknownPtr RasterDatasetName::Open()
{
    if (!workspace_)
        _com_issue_errorex(E_FAIL, L"The raster dataset name \"" + name_ + L"\" has no workspace");
    return IUnknownPtr(open_raster_workspace(workspace_->PathName())->OpenRasterDataset(name_));
}

INamePtr raster_dataset_name(const std::wstring& file)
{
    // Made absolute so that a later change of the current directory does not matter. With /data as
    // current directory, "maps/../dem.tif" splits into folder "/data" and name "dem.tif".
    const std::filesystem::path path = std::filesystem::absolute(com::to_path(file)).lexically_normal();
    IWorkspaceNamePtr workspace =
        gdb::new_workspace_name(gdb::new_raster_workspace_factory().get(), com::path_text(path.parent_path()));
    return com::make<RasterDatasetName>(workspace.get(), com::path_text(path.filename()));
}

}  // namespace raster
