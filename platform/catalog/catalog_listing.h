#pragma once
// What the catalog finds at a location, read from disk through GDAL: the
// folders, geodatabases, shapefiles, tables and rasters of a folder, the
// feature datasets and classes of a geodatabase, the classes of a feature
// dataset.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalog/gx_entry.h"

namespace catalog {

// The object at a path ("/" or "\" separators; "<gdb>/<dataset>" for a
// feature dataset, "<gdb>/<class>" for a class); nullopt when nothing the
// catalog knows is there.
std::optional<gx_entry> describe_path(const std::wstring& path);

// The objects inside a container, folders and geodatabases first, then the
// rest, each group by name. Empty for anything else. Datasets with a file
// that is no regular file (a FIFO, a device) are left out: opening them
// would never end.
std::vector<gx_entry> list_children(const gx_entry& container);
// The same, giving up with what was found so far once `stop` says so, and
// with `problem` saying why the container could not be read now (a
// GeoPackage another program holds), "" when it could.
using listing_stop = std::function<bool()>;
std::vector<gx_entry> list_children(const gx_entry& container, const listing_stop& stop, std::wstring& problem);
// What lists a container for a view: list_children, unless the view was
// given another source.
using children_source =
    std::function<std::vector<gx_entry>(const gx_entry& container, const listing_stop& stop, std::wstring& problem)>;
// list_children as a source.
children_source disk_children();
// Why nothing can be found at the path now because a GeoPackage on its way
// is held by another program; "" otherwise.
std::wstring locked_container_problem(const std::wstring& path);

// The container holding an object; nullopt at the file-system root.
std::optional<gx_entry> parent_of(const gx_entry& entry);
// The geodatabase holding a feature dataset, class or table; nullopt for
// anything else, or when no geodatabase holds it now.
std::optional<gx_entry> geodatabase_holding(const gx_entry& entry);

}  // namespace catalog
