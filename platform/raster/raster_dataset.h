#pragma once
// A raster file with its bands. Internal to platform_raster.
#include "platform/com/unknown.h"
#include "platform/geodatabase/dataset.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/raster_over_file.h"

namespace raster {

class RasterDataset final : public com::Object<IRasterDataset, IRaster, IDataset>, public RasterOverFile {
public:
    explicit RasterDataset(std::shared_ptr<GdalRasterFile> file);

    std::wstring Format() const override;
    std::wstring CompleteName() const override;
    IRasterPtr CreateDefaultRaster() override;

    // The file name, extension included.
    std::wstring Name() const override;
    std::wstring BrowseName() const override;
    void put_BrowseName(const std::wstring& name) override { browse_name_ = name; }
    esriDatasetType Type() const override { return esriDTRasterDataset; }
    std::wstring Category() const override;
    INamePtr FullName() const override;
    // The folder workspace of the data layer.
    IWorkspacePtr Workspace() const override;
    IEnumDatasetPtr Subsets() const override;
    bool CanCopy() const override { return true; }
    // A copy in the same format into a folder workspace; an existing
    // dataset of that name raises E_INVALIDARG.
    INamePtr Copy(const std::wstring& copy_name, IWorkspace* target) override;
    bool CanDelete() const override { return true; }
    // Deletes the files; the dataset and its bands cannot be used after.
    void Delete() override;
    bool CanRename() const override { return true; }
    void Rename(const std::wstring& name) override;

private:
    std::string folder() const;

    std::wstring browse_name_;
};

}  // namespace raster
