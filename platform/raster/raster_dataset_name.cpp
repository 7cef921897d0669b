#include "platform/raster/raster_dataset_name.h"

#include "platform/com/com_error.h"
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

}  // namespace raster
