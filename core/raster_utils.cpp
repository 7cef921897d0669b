/*
 * Opens the raster workspace of a folder, making one when there is none, and creates raster
 * datasets in it. create_raster_dataset splits the full path into folder and name and gets the
 * workspace through open_raster_workspace. That step comes first, so a newly made folder can
 * remain even when creating the dataset then fails.
 */
#include "core/raster_utils.h"

#include <stdexcept>

#include "core/path_utils.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"

namespace utils {

namespace {

std::wstring without_trailing_separators(std::wstring path)
{
    // A lone separator is kept, so "/" does not become an empty path.
    while (path.size() > 1 && (path.back() == L'/' || path.back() == L'\\'))
        path.pop_back();
    return path;
}

}  // namespace

IRasterWorkspace2Ptr open_raster_workspace(const std::wstring& folder, long /*parent_window*/)
{
    if (raster::is_raster_workspace(folder))
        return raster::open_raster_workspace(folder);
    // With the separators gone, the last component is the new folder's name: "data/out/" splits
    // into parent "data" and name "out".
    const std::wstring path = without_trailing_separators(folder);
    return raster::create_raster_workspace(dir_name(path), file_name(path, false));
}

IRasterDatasetPtr create_raster_dataset(const std::wstring& path, const std::wstring& format, IPoint* origin,
                                        long columns, long rows, double cell_width, double cell_height, long band_count,
                                        rstPixelType pixel_type, ISpatialReference* spatial_reference, bool permanent)
{
    IRasterWorkspace2Ptr workspace = open_raster_workspace(dir_name(path));
    if (!workspace)
        throw std::runtime_error("Cannot get raster workspace");
    // The workspace replaces a raster of that name only once the new one is
    // written, so the old one is not deleted beforehand.
    return workspace->CreateRasterDataset(file_name(path, false), format, origin, columns, rows, cell_width,
                                          cell_height, band_count, pixel_type, spatial_reference, permanent);
}

}  // namespace utils
