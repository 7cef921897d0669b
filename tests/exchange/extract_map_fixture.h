#pragma once
// The map of the Extract Map tests, on real files made with GDAL: roads in
// a shapefile, parcels in a GeoPackage drawn by land use, wells in a file
// geodatabase inside a group layer, and a GeoTIFF elevation grid, all in
// longitude and latitude; and the clip polygon over part of them.
#include <filesystem>
#include <optional>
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

// A polygon layer `name` over a class of that name in its own GeoPackage
// `path`, a feature per shape, in longitude and latitude; an empty WKT gives
// a feature without a shape.
ILayerPtr make_polygon_layer(const std::filesystem::path& path, const std::wstring& name,
                             const std::vector<std::string>& shapes);

// A GeoTIFF of 16-bit cells in longitude and latitude from its north-west
// corner; a cell's value is first_value + its column + its row.
void write_int16_grid(const std::filesystem::path& path, int columns, int rows, double west, double north, double cell,
                      int first_value, std::optional<double> no_data = std::nullopt);

// A layer "Picture" over a PNG of 10 x 10 cells of 0.4 degrees from the
// north-west corner, placed by its world file: a format an extraction
// cannot write.
ILayerPtr make_picture_layer(const std::filesystem::path& path, double west, double north);

// How many of the shapes intersect the clip polygon.
std::size_t intersecting(const std::vector<std::string>& shapes);

// One grid of small squares in the eastern United States written three
// times, in UTM 17N, in Albers (EPSG:5070) and in world Mollweide, each in a
// GeoPackage of its own under the folder; and the rectangle of a map view
// in UTM 17N over part of it.
struct ThreeSystemsData {
    explicit ThreeSystemsData(const std::filesystem::path& folder);

    struct Source {
        std::string name;  // the layer, the class and the GeoPackage's stem
        std::string srs;  // as OGR takes it
    };
    static const std::vector<Source>& sources();
    struct Rectangle {
        double xmin, ymin, xmax, ymax;
    };
    // The view's rectangle, in UTM 17N metres.
    static constexpr Rectangle view{500000, 3950000, 900000, 4250000};
    // A rectangle as an envelope in UTM 17N, as a map view gives it.
    static IGeometryPtr envelope_of(const Rectangle& rectangle = view);
    // What GDAL itself makes of the rectangle over a source: the squares its
    // outline, densified and projected into the source's system, meets.
    // `margin` (metres of the source) grows or shrinks the outline first.
    static std::size_t gdal_count(const std::filesystem::path& source, const std::string& srs, double margin = 0.0,
                                  const Rectangle& rectangle = view);

    // In the order of sources(), a layer each.
    std::vector<ILayerPtr> layers;
    LayerTree tree;
    std::vector<std::filesystem::path> paths;
};

}  // namespace velkor::test
