#pragma once
// Raster layers: a raster dataset shown in the map.
#include <string>

#include "platform/carto/ilayer.h"

VK_INTERFACE(IRaster);
VK_INTERFACE(IRasterDataset);
VK_INTERFACE(IRasterLayer);

inline const IID IID_IRasterLayer = com::guid_literal("{D02371C7-35F7-11D2-B1F2-00C04F8EDEFF}");

class IRasterLayer : public virtual IUnknown {
public:
    // Null for a broken layer.
    virtual IRasterPtr Raster() = 0;
    virtual IRasterDatasetPtr Dataset() = 0;
    // Shows the dataset; the layer takes the dataset's name when it has none.
    virtual void CreateFromDataset(IRasterDataset* dataset) = 0;
    // Opens the raster file; a missing or unreadable file raises its error
    // and changes nothing.
    virtual void CreateFromFilePath(const std::wstring& path) = 0;
    // The raster's main file, also for a broken layer.
    virtual std::wstring FilePath() = 0;
    virtual long BandCount() = 0;
    virtual long ColumnCount() = 0;
    virtual long RowCount() = 0;
};
