/*
 * Derives placement, cell size, coordinate system and NoData from a GDAL dataset or band. Extent
 * and cell size both start from the same six geotransform numbers, with a unit grid standing in
 * when there are none. Changing the NoData value also discards stored statistics, because they
 * were computed with other cells left out.
 */
#include "platform/raster/gdal_raster_props.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/ogr_spatial_reference.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

// In GDAL's order: x origin, x step per column, x step per row, y origin, y step per column, y
// step per row. The defaults give cells of 1 × 1 with rows running toward larger y.
struct GeoTransform {
    double values[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
};

GeoTransform geo_transform_of(GDALDataset& dataset)
{
    GeoTransform transform;
    // Restores the defaults on failure, whatever the call may have written into the array.
    if (dataset.GetGeoTransform(transform.values) != CE_None)
        transform = GeoTransform{};
    return transform;
}

}  // namespace

IEnvelopePtr extent_of(GDALDataset& dataset)
{
    const GeoTransform t = geo_transform_of(dataset);
    const double columns = dataset.GetRasterXSize();
    const double rows = dataset.GetRasterYSize();
    // The four corners, so that any rotation or a south-up raster still gives
    // the rectangle around the cells.
    const double xs[4] = {t.values[0], t.values[0] + columns * t.values[1], t.values[0] + rows * t.values[2],
                          t.values[0] + columns * t.values[1] + rows * t.values[2]};
    const double ys[4] = {t.values[3], t.values[3] + columns * t.values[4], t.values[3] + rows * t.values[5],
                          t.values[3] + columns * t.values[4] + rows * t.values[5]};
    // For origin (100, 200), 10 columns of 2 and 5 rows of -2, the xs span 100 to 120 and the ys
    // 190 to 200. Taking minimum and maximum makes the sign of the steps irrelevant.
    double xmin = xs[0], ymin = ys[0], xmax = xs[0], ymax = ys[0];
    for (int i = 1; i < 4; ++i) {
        xmin = std::min(xmin, xs[i]);
        xmax = std::max(xmax, xs[i]);
        ymin = std::min(ymin, ys[i]);
        ymax = std::max(ymax, ys[i]);
    }
    IEnvelopePtr extent = create_geometry(esriGeometryEnvelope);
    extent->PutCoords(xmin, ymin, xmax, ymax);
    extent->put_SpatialReference(spatial_reference_of(dataset));
    return extent;
}

RasterCellSize cell_size_of(GDALDataset& dataset)
{
    const GeoTransform t = geo_transform_of(dataset);
    // Each size is the length of a step vector, so it stays positive and holds under rotation: a
    // column step of (3, 4) gives a width of 5.
    return {std::hypot(t.values[1], t.values[4]), std::hypot(t.values[2], t.values[5])};
}

ISpatialReferencePtr spatial_reference_of(GDALDataset& dataset)
{
    return spatial_reference_from_ogr(dataset.GetSpatialRef());
}

std::optional<double> no_data_of(GDALRasterBand& band)
{
    // The flag is needed because the returned number alone cannot tell a real NoData value from
    // the absence of one.
    int has_value = 0;
    const double value = band.GetNoDataValue(&has_value);
    if (!has_value)
        return std::nullopt;
    return value;
}

void set_no_data(GDALRasterBand& band, double value)
{
    QuietGdalErrors quiet;
    if (band.SetNoDataValue(value) != CE_None)
        quiet.raise(E_FAIL, L"The NoData value of band " + std::to_wstring(band.GetBand()) + L" cannot be set");
    // Reached only when the new value was accepted; a refused value leaves the statistics in
    // place.
    drop_statistics(band);
}

void drop_statistics(GDALRasterBand& band)
{
    QuietGdalErrors quiet;
    for (const char* item : {"STATISTICS_MINIMUM", "STATISTICS_MAXIMUM", "STATISTICS_MEAN", "STATISTICS_STDDEV",
                             "STATISTICS_VALID_PERCENT", "STATISTICS_APPROXIMATE"}) {
        // A null value removes the item. Testing first avoids a metadata write on bands that have
        // no statistics.
        if (band.GetMetadataItem(item))
            band.SetMetadataItem(item, nullptr);
    }
}

}  // namespace raster
