/*
 * Turns the visible cells of a raster file into an image and draws it on the painter. Each call
 * opens the file, warps it if the map's system differs, and uses the geotransform to find the
 * range of cells in view. Those cells are read band by band, stretched to bytes and masked by
 * no-data and alpha. The stretch comes from the whole stored band rather than the visible window,
 * so tones do not shift as the view moves.
 */
#include "platform/carto/draw/raster_painter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogr_spatialref.h>

namespace carto {

namespace {

// The value range spread over 0 to 255. The two ends must differ, since stretched divides by their
// distance. The defaults leave byte values as they are, and serve when no cell could be sampled.
struct Stretch {
    double low = 0;
    double high = 255;
    bool has_nodata = false;
    double nodata = 0;
};

// Statistics stored with the raster, else worked out from a small sampled
// read; computing them through GDAL would write a side file next to the data.
Stretch stretch_of(GDALRasterBand& band)
{
    Stretch stretch;
    int has_nodata = 0;
    stretch.nodata = band.GetNoDataValue(&has_nodata);
    stretch.has_nodata = has_nodata != 0;
    double min = 0, max = 0, mean = 0, sd = 0;
    // TRUE accepts approximate statistics; FALSE forbids computing them, so a band with none
    // stored falls through to the sampling.
    if (band.GetStatistics(TRUE, FALSE, &min, &max, &mean, &sd) != CE_None) {
        const int w = std::min(band.GetXSize(), 256);
        const int h = std::min(band.GetYSize(), 256);
        std::vector<double> sample(static_cast<std::size_t>(w) * h);
        if (band.RasterIO(GF_Read, 0, 0, band.GetXSize(), band.GetYSize(), sample.data(), w, h, GDT_Float64, 0, 0,
                          nullptr) != CE_None)
            return stretch;
        double sum = 0, sum2 = 0;
        std::size_t n = 0;
        min = INFINITY, max = -INFINITY;
        for (double v : sample) {
            // A NaN no-data value equals nothing, itself included, so it takes the separate NaN
            // test to skip it.
            if ((stretch.has_nodata && v == stretch.nodata) || std::isnan(v))
                continue;
            sum += v, sum2 += v * v, ++n;
            min = std::min(min, v), max = std::max(max, v);
        }
        if (n == 0)
            return stretch;
        mean = sum / n;
        // Rounding can push the variance of nearly equal values just below zero, and its root
        // would be NaN.
        sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    }
    // Min 0, max 255, mean 30 and sd 20 give 0 to 70: the low end, -10, is held at the real
    // minimum.
    stretch.low = std::max(min, mean - 2 * sd);
    stretch.high = std::min(max, mean + 2 * sd);
    // Reached when the deviation is zero, for instance; written as a negation so that NaN ends
    // also fall back to the full range.
    if (!(stretch.high > stretch.low)) {
        stretch.low = min;
        stretch.high = max;
    }
    if (!(stretch.high > stretch.low)) {
        // One value has nothing to stretch between: it draws mid grey, not as
        // the black of the stretch's low end.
        stretch.low = min - 1;
        // A band holding only 7 gets 6 to 8, so 7 lands at 0.5 and draws as 128.
        stretch.high = min + 1;
    }
    return stretch;
}

unsigned char stretched(double value, const Stretch& stretch)
{
    const double t = (value - stretch.low) / (stretch.high - stretch.low);
    // Values beyond the ends saturate, and the added 0.5 rounds to nearest: with 60 to 140, 80
    // gives 63.75 and draws as 64.
    return static_cast<unsigned char>(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5);
}

// A warped view of the dataset in the map's system; null when none is
// needed (same or unknown systems) or possible (drawn as stored).
GDALDataset* warped_to(GDALDataset& dataset, const std::string& map_wkt)
{
    const OGRSpatialReference* own = dataset.GetSpatialRef();
    if (map_wkt.empty() || !own || own->IsEmpty() || own->IsLocal())
        return nullptr;
    OGRSpatialReference map;
    if (map.importFromWkt(map_wkt.c_str()) != OGRERR_NONE || map.IsLocal() || own->IsSame(&map))
        return nullptr;
    // An alpha band keeps the cells outside the warped source transparent.
    const char* arguments[] = {"-of", "VRT", "-t_srs", map_wkt.c_str(), "-r", "near", "-dstalpha", nullptr};
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(const_cast<char**>(arguments), nullptr);
    if (!options)
        return nullptr;
    GDALDatasetH source = GDALDataset::ToHandle(&dataset);
    // The VRT result computes cells as they are read, so only the window asked for later is
    // warped. A failed warp gives null, and the raster then draws as stored.
    GDALDatasetH warped = GDALWarp("", nullptr, 1, &source, options, nullptr);
    GDALWarpAppOptionsFree(options);
    return GDALDataset::FromHandle(warped);
}

}  // namespace

// The painter is touched only after every read has succeeded, so a false return leaves nothing
// half drawn.
bool paint_raster(QPainter& painter, const ViewTransform& view, const std::string& path, const std::string& map_wkt)
{
    std::unique_ptr<GDALDataset> stored(
        GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!stored || stored->GetRasterCount() < 1)
        return false;
    // Declared after stored so that it is destroyed first: the warped view reads from that
    // dataset.
    std::unique_ptr<GDALDataset> warped(warped_to(*stored, map_wkt));
    GDALDataset* dataset = warped ? warped.get() : stored.get();
    double gt[6];
    // Without a geotransform a cell is one map unit and the bottom edge lies at y = 0: 100 rows
    // run from y = 100 down to 0.
    if (dataset->GetGeoTransform(gt) != CE_None)
        gt[0] = 0, gt[1] = 1, gt[2] = 0, gt[3] = dataset->GetRasterYSize(), gt[4] = 0, gt[5] = -1;
    // Columns are worked out from x alone and rows from y alone, which a rotated or sheared raster
    // does not allow; a zero cell size would divide by zero.
    if (gt[2] != 0 || gt[4] != 0 || gt[1] == 0 || gt[5] == 0)
        return false;
    const int columns = dataset->GetRasterXSize();
    const int rows = dataset->GetRasterYSize();
    // The raster's cells inside the visible extent.
    const MapRect& visible = view.visible();
    double col0 = (visible.xmin - gt[0]) / gt[1], col1 = (visible.xmax - gt[0]) / gt[1];
    double row0 = (visible.ymax - gt[3]) / gt[5], row1 = (visible.ymin - gt[3]) / gt[5];
    // A negative cell width, or rows that run upwards, reverses the order.
    if (col0 > col1)
        std::swap(col0, col1);
    if (row0 > row1)
        std::swap(row0, row1);
    // Partly visible cells count whole: columns 2.3 to 7.1 become 2 up to, but not including, 8.
    const int x0 = std::max(0, static_cast<int>(std::floor(col0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(row0)));
    const int x1 = std::min(columns, static_cast<int>(std::ceil(col1)));
    const int y1 = std::min(rows, static_cast<int>(std::ceil(row1)));
    // A raster out of view is a success with nothing to draw.
    if (x1 <= x0 || y1 <= y0)
        return true;
    // Device rectangle of that window.
    const double left = view.device_x(gt[0] + x0 * gt[1]);
    const double right = view.device_x(gt[0] + x1 * gt[1]);
    const double top = view.device_y(gt[3] + y0 * gt[5]);
    const double bottom = view.device_y(gt[3] + y1 * gt[5]);
    const QRectF target(QPointF(std::min(left, right), std::min(top, bottom)),
                        QPointF(std::max(left, right), std::max(top, bottom)));
    // Never more values than cells, nor more than device size needs: 4000 cells across 400 pixels
    // read as 400, while 10 cells stay 10 and are enlarged when drawn.
    const int width = std::clamp(static_cast<int>(std::ceil(target.width())), 1, x1 - x0);
    const int height = std::clamp(static_cast<int>(std::ceil(target.height())), 1, y1 - y0);

    int band_count = dataset->GetRasterCount();
    GDALRasterBand* alpha = nullptr;
    // The decrement follows the lookup, so the last band becomes the mask and no longer counts as
    // colour: four bands leave three.
    if (band_count > 1 && dataset->GetRasterBand(band_count)->GetColorInterpretation() == GCI_AlphaBand)
        alpha = dataset->GetRasterBand(band_count--);
    // Two bands draw as grey from the first.
    const int bands = band_count >= 3 ? 3 : 1;
    std::vector<double> values(static_cast<std::size_t>(width) * height);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    std::vector<unsigned char> channel[3];
    std::vector<bool> transparent(values.size(), false);
    for (int b = 0; b < bands; ++b) {
        GDALRasterBand* band = dataset->GetRasterBand(b + 1);
        GDALRasterIOExtraArg extra;
        INIT_RASTERIO_EXTRA_ARG(extra);
        // Blending neighbours would mix no-data into real values, and the equality test below
        // would miss it.
        extra.eResampleAlg = GRIORA_NearestNeighbour;
        if (band->RasterIO(GF_Read, x0, y0, x1 - x0, y1 - y0, values.data(), width, height, GDT_Float64, 0, 0,
                           &extra) != CE_None)
            return false;
        // The stored band's values: the warped one adds cells outside the source.
        const Stretch stretch = stretch_of(*stored->GetRasterBand(b + 1));
        channel[b].resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // No-data in one band is enough to hide the cell in all of them.
            if (stretch.has_nodata && values[i] == stretch.nodata)
                transparent[i] = true;
            channel[b][i] = stretched(values[i], stretch);
        }
    }
    if (alpha) {
        GDALRasterIOExtraArg extra;
        INIT_RASTERIO_EXTRA_ARG(extra);
        extra.eResampleAlg = GRIORA_NearestNeighbour;
        if (alpha->RasterIO(GF_Read, x0, y0, x1 - x0, y1 - y0, values.data(), width, height, GDT_Float64, 0, 0,
                            &extra) != CE_None)
            return false;
        // Only zero hides a cell; partial alpha still draws opaque.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] == 0)
                transparent[i] = true;
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Skipped pixels keep the transparent fill.
            if (transparent[i])
                continue;
            const unsigned char r = channel[0][i];
            line[x] = bands == 3 ? qRgb(r, channel[1][i], channel[2][i]) : qRgb(r, r, r);
        }
    }
    painter.save();
    // Enlarged cells keep hard edges instead of fading into each other.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
    painter.restore();
    return true;
}

}  // namespace carto
