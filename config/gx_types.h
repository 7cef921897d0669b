#pragma once
// Output kinds that tool settings offer by default. The numbers are stored in
// the registry, so they never change.

namespace velkor {

enum GxTableType {
    // Shapefiles and dBASE tables.
    GxTableType_Shapefile = 1,
    GxTableType_Geodatabase = 2,
};

enum GxRasterType {
    GxRasterType_Grid = 1,
    GxRasterType_Tiff = 2,
    GxRasterType_Imagine = 3,
};

enum CreateSpatialIndexType {
    CreateSpatialIndex_Never = 1,
    CreateSpatialIndex_Always = 2,
    CreateSpatialIndex_IfSourceHasIndex = 3,
};

}  // namespace velkor
