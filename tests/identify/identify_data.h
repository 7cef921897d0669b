#pragma once
// The data of the identify tests, written through GDAL into one GeoPackage:
// "parcels" (polygons: NAME, LANDUSE with the coded-value domain
// "landuse_codes", AREA_HA, a real), "zones" (polygons overlapping the
// parcels) and "wells" (points); beside it "heights.tif", one band of
// 10 x 10 cells, and "related.gdb" with the parcels again and the table
// "owners" related to them by NAME = PARCEL.
#include <filesystem>
#include <string>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/geodatabase/workspace.h"

namespace velkor::test {

void write_identify_data(const std::filesystem::path& folder);

struct IdentifyData {
    explicit IdentifyData(const std::filesystem::path& folder);

    IFeatureWorkspacePtr workspace;
    ILayerPtr parcels;
    ILayerPtr zones;
    ILayerPtr wells;
    ILayerPtr heights;
    ILayerPtr related_parcels;
    std::filesystem::path gpkg;
};

// Features of a layer of the GeoPackage that intersect the rectangle, as
// GDAL itself counts them.
long ogr_count(const std::filesystem::path& gpkg, const char* layer, double xmin, double ymin, double xmax,
               double ymax);

}  // namespace velkor::test
