#pragma once
// The stored formats behind workspaces.

namespace gdb {

enum class WorkspaceKind {
    FileGdb,  // folder "*.gdb", OpenFileGDB
    ShapefileFolder,  // folder of shapefiles and dBASE tables
    GeoPackage,  // "*.gpkg", standing in for the personal geodatabase
    RasterFolder,  // folder of raster files
};

}  // namespace gdb
