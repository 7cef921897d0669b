/*
 * Sorts catalog kinds into containers and geodatabases and gives each its display text, from the
 * enum value alone.
 */
#include "platform/catalog/gx_entry.h"

namespace catalog {

bool is_container(gx_kind kind)
{
    // Builds on is_geodatabase, so a kind added there becomes a container as well.
    return kind == gx_kind::folder || is_geodatabase(kind) || kind == gx_kind::feature_dataset;
}

bool is_geodatabase(gx_kind kind)
{
    return kind == gx_kind::file_gdb || kind == gx_kind::personal_gdb;
}

std::wstring category_of(gx_kind kind)
{
    // There is no default case, so a compiler can warn when a new kind lacks its text; a value
    // outside the enumerators gets an empty string.
    switch (kind) {
    case gx_kind::folder: return L"Folder";
    case gx_kind::file_gdb: return L"File Geodatabase";
    case gx_kind::personal_gdb: return L"Personal Geodatabase";
    case gx_kind::feature_dataset: return L"Feature Dataset";
    case gx_kind::shapefile: return L"Shapefile";
    case gx_kind::dbase_table: return L"dBASE Table";
    case gx_kind::gdb_feature_class: return L"Feature Class";
    case gx_kind::gdb_table: return L"Table";
    case gx_kind::raster_grid: return L"GRID Raster";
    case gx_kind::raster_tiff: return L"TIFF Raster";
    case gx_kind::raster_imagine: return L"IMAGINE Raster";
    case gx_kind::layer_file: return L"Layer File";
    }
    return {};
}

}  // namespace catalog
