#pragma once
// A folder of raster files. Names are file names inside the folder (with
// their extension); a name that leads out of the folder raises E_INVALIDARG.
#include <string>

#include "platform/geometry/fwd.h"
#include "platform/raster/fwd.h"
#include "platform/raster/pixel_type.h"

class IRasterWorkspace : public virtual IUnknown {
public:
    // A missing file raises STG_E_FILENOTFOUND; a file that is no raster
    // raises E_FAIL.
    virtual IRasterDatasetPtr OpenRasterDataset(const std::wstring& name) = 0;
};

class IRasterWorkspace2 : public virtual IRasterWorkspace {
public:
    // A new raster of band_count bands, all cells 0, its lower-left corner at
    // origin (a null origin raises E_POINTER, an empty one E_INVALIDARG).
    // format is "TIFF" (GeoTIFF), "IMAGINE Image" or "GRID", which is
    // written as a GeoTIFF under the name given. An existing raster of that
    // name is replaced once the new one exists; an existing file that is no
    // raster is never replaced (E_FAIL). A raster that is not permanent is
    // deleted when its last reference goes.
    virtual IRasterDatasetPtr CreateRasterDataset(const std::wstring& name, const std::wstring& format, IPoint* origin,
                                                  long columns, long rows, double cell_width, double cell_height,
                                                  long band_count, rstPixelType pixel_type,
                                                  ISpatialReference* spatial_reference, bool permanent) = 0;
};
