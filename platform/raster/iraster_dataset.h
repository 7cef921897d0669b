#pragma once
// A raster stored in a file. The dataset object also answers IRaster,
// IRasterProps, IRasterBandCollection, IDataset and IGeoDataset.
#include <string>

#include "platform/raster/fwd.h"

// A raster to read from and write to.
class IRaster : public virtual IUnknown {};

class IRasterDataset : public virtual IUnknown {
public:
    // "TIFF", "IMAGINE Image" or "GRID" (a GeoTIFF without a ".tif" name);
    // the reading library's driver name for other formats.
    virtual std::wstring Format() const = 0;
    // The full path of the raster's main file.
    virtual std::wstring CompleteName() const = 0;
    virtual IRasterPtr CreateDefaultRaster() = 0;
};
