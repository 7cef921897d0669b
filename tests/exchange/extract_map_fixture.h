#pragma once
// The map of the Extract Map tests, on real files made with GDAL: roads in
// a shapefile, parcels in a GeoPackage drawn by land use, wells in a file
// geodatabase inside a group layer, and a GeoTIFF elevation grid, all in
// longitude and latitude; and the clip polygon over part of them.
#include <filesystem>
#include <string>
#include <vector>

#include "core/layer_tree.h"
#include "platform/carto/ilayer.h"
#include "platform/geometry/fwd.h"

namespace velkor::test {

struct ExtractMapData {
    explicit ExtractMapData(const std::filesystem::path& folder);

    // The features of each class, as WKT in longitude and latitude.
    static const std::vector<std::string>& road_shapes();
    static const std::vector<std::string>& parcel_shapes();
    static const std::vector<std::string>& well_shapes();
    static const char* clip_wkt();
    // Land use of each parcel, the unique values of its renderer.
    static const std::vector<std::wstring>& land_uses();

    // Roads, Parcels, group Utilities (Wells), Elevation; in map order.
    std::vector<ILayerPtr> layers;
    LayerTree tree;
    // The clip polygon in longitude and latitude.
    IGeometryPtr clip_area() const;
};

// A polygon layer "Area" (in its own GeoPackage in the folder) holding the
// clip polygon, selected.
ILayerPtr make_area_layer(const std::filesystem::path& folder);

// How many of the shapes intersect the clip polygon.
std::size_t intersecting(const std::vector<std::string>& shapes);

}  // namespace velkor::test
