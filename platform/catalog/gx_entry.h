#pragma once
// One object the catalog shows: a folder, a geodatabase, a feature dataset,
// a feature class, a table or a raster, with the path that names it.
#include <string>

namespace catalog {

enum class gx_kind {
    folder,
    file_gdb,  // folder "*.gdb"
    personal_gdb,  // "*.gpkg"
    feature_dataset,  // inside a file geodatabase
    shapefile,  // "*.shp" in a folder
    dbase_table,  // "*.dbf" without a shapefile beside it
    gdb_feature_class,  // a class with geometry inside a geodatabase
    gdb_table,  // a class without geometry inside a geodatabase
    raster_grid,  // folder holding "hdr.adf"
    raster_tiff,
    raster_imagine,
    layer_file,  // "*.lyr"
};

struct gx_entry {
    std::wstring name;  // as shown: file names keep their extension
    std::wstring full_name;  // the path; "<gdb>/<class>" inside a geodatabase
    gx_kind kind = gx_kind::folder;
};

// Folders, geodatabases and feature datasets hold further objects.
bool is_container(gx_kind kind);
bool is_geodatabase(gx_kind kind);
// The category text shown beside the name ("Folder", "Shapefile", ...).
std::wstring category_of(gx_kind kind);

}  // namespace catalog
