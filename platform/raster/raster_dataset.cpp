/*
 * Presents an open raster file as a dataset in a folder workspace. Name, folder and workspace are
 * not stored but worked out from the path the file object reports at each call; the browse name is
 * the one text kept here. Copy and Rename both turn a name into a path with raster_dataset_path
 * and refuse an existing target before they start.
 */
#include "platform/raster/raster_dataset.h"

#include <filesystem>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/list_enum.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_dataset_name.h"
#include "platform/raster/raster_format.h"
#include "platform/raster/raster_replacement.h"
#include "platform/raster/raster_text.h"
#include "platform/raster/raster_workspace.h"

namespace raster {

namespace fs = std::filesystem;

RasterDataset::RasterDataset(std::shared_ptr<GdalRasterFile> file) : RasterOverFile(std::move(file)) {}

std::wstring RasterDataset::Format() const
{
    return format_of(file()->dataset(), file()->path());
}

std::wstring RasterDataset::CompleteName() const
{
    return from_utf8(file()->path());
}

// The dataset's own raster: its bands are the dataset's.
IRasterPtr RasterDataset::CreateDefaultRaster()
{
    // Hands out this same object through another interface, so the raster and the dataset share
    // their bands and file.
    return IRasterPtr(this);
}

std::string RasterDataset::folder() const
{
    return fs::path(file()->path()).parent_path().string();
}

std::wstring RasterDataset::Name() const
{
    return from_utf8(fs::path(file()->path()).filename().string());
}

std::wstring RasterDataset::BrowseName() const
{
    // Until a browse name is set, or after it is set to empty text, the file name stands in.
    return browse_name_.empty() ? Name() : browse_name_;
}

std::wstring RasterDataset::Category() const
{
    return Format() + L" Raster Dataset";
}

INamePtr RasterDataset::FullName() const
{
    // Opens the folder as a workspace just to get its name object, which the raster's own name
    // then refers to.
    IWorkspaceNamePtr workspace = INamePtr(IDatasetPtr(Workspace())->FullName());
    return com::make<RasterDatasetName>(workspace, Name());
}

IWorkspacePtr RasterDataset::Workspace() const
{
    return gdb::new_raster_workspace_factory()->OpenFromFile(from_utf8(folder()));
}

IEnumDatasetPtr RasterDataset::Subsets() const
{
    // Bands are not offered as subsets; callers get an empty enumeration rather than null.
    return gdb::make_list_enum<IEnumDataset, IDataset>({});
}

INamePtr RasterDataset::Copy(const std::wstring& copy_name, IWorkspace* target)
{
    const std::string target_folder = raster_folder_of(target);
    const std::string path = raster_dataset_path(target_folder, copy_name);
    // With an error code exists does not throw; a path that cannot be examined counts as absent.
    std::error_code ignored;
    if (fs::exists(fs::path(path), ignored))
        _com_issue_errorex(E_INVALIDARG, quoted_path(path) + L" already exists");
    GDALDriver* driver = file()->dataset().GetDriver();
    copy_raster_file(file()->dataset(), *driver, path);
    // The returned name points to the target folder, not to the folder of this dataset.
    IWorkspaceNamePtr workspace =
        INamePtr(IDatasetPtr(gdb::new_raster_workspace_factory()->OpenFromFile(from_utf8(target_folder)))->FullName());
    return com::make<RasterDatasetName>(workspace, copy_name);
}

void RasterDataset::Delete()
{
    file()->remove();
}

void RasterDataset::Rename(const std::wstring& name)
{
    // The new path is built on the present folder. Renaming to the path the file already has is
    // refused as well, since that path exists.
    const std::string path = raster_dataset_path(folder(), name);
    std::error_code ignored;
    if (fs::exists(fs::path(path), ignored))
        _com_issue_errorex(E_INVALIDARG, quoted_path(path) + L" already exists");
    file()->rename(path);
}

}  // namespace raster
