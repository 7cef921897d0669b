#pragma once
// Forward declarations of the raster interfaces and their smart pointers.
#include "platform/com/com_ptr.h"

VK_INTERFACE(IRasterProps);
VK_INTERFACE(IRawPixels);
VK_INTERFACE(IPixelBlock);
VK_INTERFACE(IRasterBand);
VK_INTERFACE(IRasterStatistics);
VK_INTERFACE(IRasterBandCollection);
VK_INTERFACE(IEnumRasterBand);
VK_INTERFACE(IRaster);
VK_INTERFACE(IRasterDataset);
VK_INTERFACE(IRasterWorkspace);
VK_INTERFACE(IRasterWorkspace2);
VK_INTERFACE(ISaveAs);
