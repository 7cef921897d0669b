#pragma once
// The name object of a raster dataset in a folder: opens it on demand.
// Internal to platform_raster.
#include "platform/com/unknown.h"
#include "platform/geodatabase/name.h"

namespace raster {

class RasterDatasetName final : public com::Object<IName, IDatasetName> {
public:
    RasterDatasetName(IWorkspaceName* workspace, std::wstring name);

    // The raster dataset (IRasterDataset) named, from its folder.
    IUnknownPtr Open() override;
    std::wstring NameString() const override { return name_; }

    std::wstring Name() const override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    esriDatasetType Type() const override { return esriDTRasterDataset; }
    IWorkspaceNamePtr WorkspaceName() const override { return workspace_; }
    void putref_WorkspaceName(IWorkspaceName* name) override { workspace_ = name; }

private:
    IWorkspaceNamePtr workspace_;
    std::wstring name_;
};

}  // namespace raster
