/*
 * Opens and creates raster files in one folder, addressed by dataset name. Both operations get
 * their path from path_of, so a name that would lead out of the folder is refused before a file is
 * opened or made; GdalRasterFile or create_raster_file does the file work, and a RasterDataset
 * wraps the result. raster_folder_of goes the other way, from a workspace object to its folder.
 */
#include "platform/raster/raster_workspace.h"

#include <filesystem>

#include "platform/com/com_error.h"
#include "platform/geometry/ipoint.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_creation.h"
#include "platform/raster/raster_dataset.h"
#include "platform/raster/raster_format.h"
#include "platform/raster/raster_text.h"

namespace raster {

// The parameter has been moved from by the second initializer, which therefore reads the member;
// folder_ must stay declared before folder_workspace_.
RasterWorkspace::RasterWorkspace(std::string folder)
    : folder_(std::move(folder)),
      folder_workspace_(gdb::new_raster_workspace_factory()->OpenFromFile(from_utf8(folder_)))
{
}

// Our own workspace is recognised by its class and answers directly; another object has to show
// through IWorkspace that it stands for an existing folder.
std::string raster_folder_of(IUnknown* workspace)
{
    if (!workspace)
        _com_issue_errorex(E_POINTER, L"A null workspace was passed for a raster");
    if (auto* ours = dynamic_cast<RasterWorkspace*>(workspace))
        return ours->folder();
    IWorkspacePtr folder(workspace);
    std::error_code ignored;
    // The null test must stay first, as the other two use the pointer. With the error code, a path
    // that cannot be examined counts as no folder instead of throwing.
    if (!folder || folder->Type() != esriFileSystemWorkspace ||
        !std::filesystem::is_directory(std::filesystem::path(to_utf8(folder->PathName())), ignored))
        _com_issue_errorex(E_INVALIDARG,
                           L"Rasters are stored in folders only; " +
                               (folder ? L"\"" + folder->PathName() + L"\"" : std::wstring(L"this")) +
                               L" is not a folder workspace");
    return to_utf8(folder->PathName());
}

// "dem.tif" in "/data" gives "/data/dem.tif", while "sub/dem.tif" and ".." raise. A NUL is refused
// too, because C file functions would end the path there. The file need not exist.
std::string raster_dataset_path(const std::string& folder, const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/\\") != std::wstring::npos ||
        name.find(L'\0') != std::wstring::npos)
        _com_issue_errorex(E_INVALIDARG,
                           L"\"" + name + L"\" is not the name of a raster inside the folder " + quoted_path(folder));
    // Joining with an absolute path would discard the folder; the ban on separators above rules
    // that out.
    return (std::filesystem::path(folder) / to_utf8(name)).string();
}

std::string RasterWorkspace::path_of(const std::wstring& name) const
{
    return raster_dataset_path(folder_, name);
}

IRasterDatasetPtr RasterWorkspace::OpenRasterDataset(const std::wstring& name)
{
    return com::make<RasterDataset>(GdalRasterFile::open(path_of(name)));
}

// The format and the origin are checked before create_raster_file runs, so a failure there leaves
// no file.
IRasterDatasetPtr RasterWorkspace::CreateRasterDataset(const std::wstring& name, const std::wstring& format,
                                                       IPoint* origin, long columns, long rows, double cell_width,
                                                       double cell_height, long band_count, rstPixelType pixel_type,
                                                       ISpatialReference* spatial_reference, bool permanent)
{
    RasterCreation creation;
    creation.driver = driver_of_format(format);
    if (!origin)
        _com_issue_errorex(E_POINTER, L"A null origin was passed for a new raster");
    if (origin->IsEmpty())
        _com_issue_errorex(E_INVALIDARG, L"The origin of a new raster is an empty point");
    creation.origin_x = origin->X();
    creation.origin_y = origin->Y();
    creation.columns = columns;
    creation.rows = rows;
    creation.cell_width = cell_width;
    creation.cell_height = cell_height;
    creation.band_count = band_count;
    creation.pixel_type = pixel_type;
    creation.spatial_reference = spatial_reference;
    std::shared_ptr<GdalRasterFile> file = create_raster_file(path_of(name), creation);
    // Marked only once the file exists; the returned dataset then works on a file that goes away
    // on closing.
    if (!permanent)
        file->delete_when_closed();
    return com::make<RasterDataset>(std::move(file));
}

}  // namespace raster
