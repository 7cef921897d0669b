#pragma once
// Writing a raster into a raster workspace as a new dataset.
#include <string>

#include "platform/geodatabase/dataset.h"
#include "platform/raster/fwd.h"

class ISaveAs : public virtual IUnknown {
public:
    // True for "TIFF", "IMAGINE Image" and "GRID" (written as a GeoTIFF).
    virtual bool CanSaveAs(const std::wstring& format) const = 0;
    // Writes the raster as `name` into a folder workspace (a raster
    // workspace or any workspace of type esriFileSystemWorkspace); an
    // existing raster of that name is replaced once the new one is complete.
    // A format that cannot be saved, or another kind of workspace, raises
    // E_INVALIDARG.
    virtual IRasterDatasetPtr SaveAs(const std::wstring& name, IWorkspace* workspace, const std::wstring& format) = 0;
};
