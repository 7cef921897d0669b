#pragma once
// Raster workspaces and raster datasets given by path.
#include <string>

#include "platform/geometry/fwd.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/pixel_type.h"

namespace utils {

// The raster workspace of a folder; the folder is made (in an existing
// parent) when it is not there. Failures raise _com_error.
IRasterWorkspace2Ptr open_raster_workspace(const std::wstring& folder, long parent_window = 0);

// A new raster at the full path ("out/dem.tif") in the workspace of its
// folder, made as open_raster_workspace does: `format` is "TIFF", "IMAGINE
// Image" or "GRID" (written as a GeoTIFF), `origin` the lower-left corner,
// all cells 0. An existing raster of that name is replaced, but only once
// the new one exists: a creation that fails leaves it as it was. A file of
// that name that is no raster is never replaced. Failures raise _com_error;
// std::runtime_error "Cannot get raster workspace" when the folder has no
// raster workspace.
IRasterDatasetPtr create_raster_dataset(const std::wstring& path, const std::wstring& format, IPoint* origin,
                                        long columns, long rows, double cell_width, double cell_height, long band_count,
                                        rstPixelType pixel_type, ISpatialReference* spatial_reference, bool permanent);

// The same, under the name the tool dialogs call it by.
inline IRasterDatasetPtr create_raster_dataset_at_path(const std::wstring& path, const std::wstring& format,
                                                       IPoint* origin, long columns, long rows, double cell_width,
                                                       double cell_height, long band_count, rstPixelType pixel_type,
                                                       ISpatialReference* spatial_reference, bool permanent)
{
    return create_raster_dataset(path, format, origin, columns, rows, cell_width, cell_height, band_count, pixel_type,
                                 spatial_reference, permanent);
}

}  // namespace utils
