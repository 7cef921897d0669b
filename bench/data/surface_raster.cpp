/*
 * Samples the analytic surface height into a tiled one-band GeoTIFF, computing and writing one row
 * at a time so that only a single row is held in memory.
 */
#include "bench/data/surface_raster.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "bench/data/bench_layout.h"

namespace bench_data {

void write_surface(const std::string& path, int cells, const OGRSpatialReference& srs)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    const char* options[] = {"TILED=YES", nullptr};
    std::unique_ptr<GDALDataset> raster(
        driver->Create(path.c_str(), cells, cells, 1, GDT_Float32, const_cast<char**>(options)));
    if (!raster)
        throw std::runtime_error("cannot create " + path);
    const double cell = surface_side / cells;
    // Anchored at the upper left corner with a negative row step, so row 0 is the northernmost.
    double transform[6] = {origin_x, cell, 0.0, origin_y + surface_side, 0.0, -cell};
    raster->SetGeoTransform(transform);
    raster->SetSpatialRef(&srs);
    GDALRasterBand* band = raster->GetRasterBand(1);
    std::vector<float> row(static_cast<std::size_t>(cells));
    for (int r = 0; r < cells; ++r) {
        // The half cell moves from the edge to the cell centre: with 500 cells, row 0 lies 20
        // metres below the top edge.
        const double y = origin_y + surface_side - (r + 0.5) * cell;
        for (int c = 0; c < cells; ++c)
            row[c] = static_cast<float>(surface_height(origin_x + (c + 0.5) * cell, y));
        if (band->RasterIO(GF_Write, 0, r, cells, 1, row.data(), cells, 1, GDT_Float32, 0, 0) != CE_None)
            throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace bench_data
