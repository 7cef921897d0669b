#pragma once
// What the catalog's commands do with one object: the layers and tables it
// gives a map, its removal and renaming on disk, and the text that
// describes it.
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"
#include "platform/carto/itable_layer.h"
#include "platform/catalog/gx_entry.h"

namespace catalog {

struct map_content {
    std::vector<ILayerPtr> layers;
    std::vector<IStandaloneTablePtr> tables;
};

// A layer for a feature class, raster or layer file; a stand-alone table for
// a table; nothing for containers. Raises _com_error with the reason when
// the object cannot be opened.
map_content map_content_of(const gx_entry& entry);
bool can_add_to_map(const gx_entry& entry);

// Renames a feature class, table, shapefile (with its side files) or raster
// file; the entry it became. Raises _com_error when it cannot.
gx_entry rename_object(const gx_entry& entry, const std::wstring& new_name);
bool can_rename(const gx_entry& entry);
// The part of the name a rename replaces: a file's name without its
// extension, a class's whole name.
std::wstring editable_name(const gx_entry& entry);

// The description preview: kind, path, geometry, spatial reference, extent,
// row count and fields, as plain lines.
std::wstring describe_object(const gx_entry& entry);

}  // namespace catalog
