#pragma once
// The polygons of a shapefile read from its files record by record, as the
// driver reads them (rings organised by their orientation, records marked
// deleted in the .dbf passed over), into rings: the per-row path of tools
// that measure every polygon of a shapefile, without a feature, a row or a
// shape object a row.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <ogr_core.h>

#include "platform/geometry/path_data.h"

namespace gdb {

// The number of records of the shapefile `shp` (its .shx and .dbf beside
// it, as the driver finds them) when it holds two-dimensional polygons and
// its index and table have as many records; else none.
std::optional<std::uint64_t> shapefile_polygon_records(const std::filesystem::path& shp);

// Calls visit(number, rings) for every record of `shp` that holds a
// polygon or multi-polygon: each polygon's exterior ring, then its holes;
// none for an empty one. `unread(number)` gets each record this does not
// read as the driver would (a record cut short or with coordinates that are
// not finite), for the caller to read through the driver. Records without
// a shape and records marked deleted are passed over. check is called every
// 1024 records and may throw to stop. Raises ShapefileRecordError when the
// files cannot be read, or no longer hold as many records as
// shapefile_polygon_records said.
void read_shapefile_polygons(const std::filesystem::path& shp, std::uint64_t records,
                             const std::function<void(GIntBig, std::vector<geometry::PathData>&)>& visit,
                             const std::function<void(GIntBig)>& unread, const std::function<void()>& check);

}  // namespace gdb
