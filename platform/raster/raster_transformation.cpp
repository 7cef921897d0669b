/*
 * Derives a clipped or a projected raster from an existing one without copying its cells. Both
 * functions find the file behind the object they are given, let GDAL build a virtual dataset over
 * it and wrap that in a DerivedRaster. Clipping first turns the rectangle into a window of whole
 * cells; projecting passes the target as WKT and leaves the new grid to GDAL. The virtual dataset
 * reads its cells from the source, so the source goes along into GdalRasterFile::derived.
 */
#include "platform/raster/raster_transformation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <cpl_string.h>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <gdalwarper.h>
#include <ogr_spatialref.h>

#include "platform/com/com_error.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ogr_spatial_reference.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/derived_raster.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/gdal_raster_props.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/raster_over_file.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

// The whole cells of the raster that a rectangle in its coordinates
// touches, cut to the raster itself: a rectangle larger than the raster
// gives the raster, never cells made up around it.
struct CellWindow {
    // The first column and row count from 0, followed by the number of cells each way; -srcwin
    // takes them in this order.
    int column, row, width, height;
};

// Maps the rectangle through the inverse geotransform and rounds outwards to whole cells. With
// cells 10 wide starting at x = 100, the range 115 to 140 gives columns 1.5 to 4, so the window
// starts at column 1 and is 3 wide. Gives nothing when no cell is touched or the geotransform is
// missing or cannot be inverted.
std::optional<CellWindow> cells_within(GDALDataset& dataset, double xmin, double ymin, double xmax, double ymax)
{
    double transform[6];
    double inverse[6];
    if (dataset.GetGeoTransform(transform) != CE_None || !GDALInvGeoTransform(transform, inverse))
        return std::nullopt;
    // All four corners are needed: rows usually run against y, and in a rotated raster the
    // extremes can come from any corner. The infinite start values let the first corner set both
    // ends.
    double column_min = HUGE_VAL, column_max = -HUGE_VAL, row_min = HUGE_VAL, row_max = -HUGE_VAL;
    for (const auto& [x, y] : {std::pair{xmin, ymin}, std::pair{xmin, ymax}, std::pair{xmax, ymin}, std::pair{xmax, ymax}}) {
        const double column = inverse[0] + inverse[1] * x + inverse[2] * y;
        const double row = inverse[3] + inverse[4] * x + inverse[5] * y;
        column_min = std::min(column_min, column);
        column_max = std::max(column_max, column);
        row_min = std::min(row_min, row);
        row_max = std::max(row_max, row);
    }
    // A side that falls on a cell edge, give or take rounding, takes no
    // cell beyond it.
    constexpr double on_edge = 1e-6;
    // Cutting to the raster happens in double, before the casts below, since a far-off rectangle
    // could give a column too large for an int.
    const double first_column = std::max(0.0, std::floor(column_min + on_edge));
    const double last_column = std::min(double(dataset.GetRasterXSize()), std::ceil(column_max - on_edge));
    const double first_row = std::max(0.0, std::floor(row_min + on_edge));
    const double last_row = std::min(double(dataset.GetRasterYSize()), std::ceil(row_max - on_edge));
    // A rectangle left of the raster, with columns -8 to -3, becomes first 0 and last -3 and is
    // turned away here.
    if (!(first_column < last_column) || !(first_row < last_row))
        return std::nullopt;
    return CellWindow{static_cast<int>(first_column), static_cast<int>(first_row),
                      static_cast<int>(last_column - first_column), static_cast<int>(last_row - first_row)};
}

// One band with a no-data value is enough, and project_raster then adds no padding values to the
// others. GDAL counts bands from 1.
bool has_no_data(GDALDataset& dataset)
{
    for (int band = 1; band <= dataset.GetRasterCount(); ++band)
        if (no_data_of(*dataset.GetRasterBand(band)))
            return true;
    return false;
}

// The value that marks cells outside the data in a raster without one: the
// far end of the cell type, the value least likely to be a measurement.
double padding_value(GDALDataType type)
{
    switch (type) {
    case GDT_Byte: return 255.0;
    case GDT_UInt16: return 65535.0;
    case GDT_UInt32: return 4294967295.0;
    case GDT_Int16: return -32768.0;
    case GDT_Int32: return -2147483648.0;
    case GDT_Float32: return -std::numeric_limits<float>::max();
    default: return -std::numeric_limits<double>::max();
    }
}

// Warp options that fill untouched cells with each band's padding value. The caller owns the
// result and frees it with GDALDestroyWarpOptions.
GDALWarpOptions* padding_options(GDALDataset& dataset)
{
    // The band mapping must come first: it sets the band count, by which the no-data array is then
    // allocated. The zeros are placeholders that the loop overwrites.
    GDALWarpOptions* options = GDALCreateWarpOptions();
    const int bands = dataset.GetRasterCount();
    GDALWarpInitDefaultBandMapping(options, bands);
    GDALWarpInitDstNoDataReal(options, 0.0);
    for (int band = 0; band < bands; ++band)
        options->padfDstNoDataReal[band] = padding_value(dataset.GetRasterBand(band + 1)->GetRasterDataType());
    // Has the target filled with the no-data values before warping, so cells that no source cell
    // reaches keep them. The list may be reallocated, so the result is stored back.
    options->papszWarpOptions = CSLSetNameValue(options->papszWarpOptions, "INIT_DEST", "NO_DATA");
    return options;
}

// Frees the options also when the raise after GDALTranslate throws.
struct TranslateOptionsDeleter {
    void operator()(GDALTranslateOptions* options) const { GDALTranslateOptionsFree(options); }
};

}  // namespace

// The raster object is checked before the envelope, so when both are null the error speaks of the
// raster.
IRasterPtr clip_raster(IUnknown* raster, IEnvelope* area)
{
    std::shared_ptr<GdalRasterFile> source = GdalRasterFile::stable_copy(raster_file_of(raster));
    if (!area)
        _com_issue_errorex(E_POINTER, L"A null envelope was passed to clip a raster");
    // An empty envelope leaves all four at zero and so fails the size test below, as does a
    // rectangle without width or height.
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    if (!area->IsEmpty())
        area->QueryCoords(&xmin, &ymin, &xmax, &ymax);
    // Tested on its own because a NaN makes both comparisons below false and would pass them.
    const bool finite = std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(xmax) && std::isfinite(ymax);
    if (!finite || xmin >= xmax || ymin >= ymax)
        _com_issue_errorex(E_FAIL, L"A raster cannot be clipped to an empty rectangle");
    const std::optional<CellWindow> window = cells_within(source->dataset(), xmin, ymin, xmax, ymax);
    if (!window)
        _com_issue_errorex(E_FAIL,
                           L"The raster " + quoted_path(source->path()) + L" lies outside the rectangle to clip it to");

    // The VRT format records the window instead of copying cells. A window at column 1, row 0, 3
    // wide and 2 high becomes "-of VRT -srcwin 1 0 3 2".
    CPLStringList arguments;
    for (const std::string& argument :
         {std::string("-of"), std::string("VRT"), std::string("-srcwin"), std::to_string(window->column),
          std::to_string(window->row), std::to_string(window->width), std::to_string(window->height)})
        arguments.AddString(argument.c_str());
    QuietGdalErrors quiet;
    std::unique_ptr<GDALTranslateOptions, TranslateOptionsDeleter> options(
        GDALTranslateOptionsNew(arguments.List(), nullptr));
    int usage_error = 0;
    GDALDatasetH clipped = GDALTranslate("", GDALDataset::ToHandle(&source->dataset()), options.get(), &usage_error);
    if (!clipped)
        quiet.raise(E_FAIL, L"The raster " + quoted_path(source->path()) + L" cannot be clipped to the rectangle");
    return com::make<DerivedRaster>(GdalRasterFile::derived(GDALDataset::FromHandle(clipped), source));
}

IRasterPtr project_raster(IUnknown* raster, ISpatialReference* target)
{
    std::shared_ptr<GdalRasterFile> file = raster_file_of(raster);
    const std::unique_ptr<OGRSpatialReference> target_srs = spatial_reference_to_ogr(target);
    // Belongs to the dataset and is not freed here.
    const OGRSpatialReference* source_srs = file->dataset().GetSpatialRef();
    if (!target_srs || !source_srs || source_srs->IsEmpty() || source_srs->IsSame(target_srs.get()))
        return IRasterPtr(raster);  // every raster of ours is one

    std::shared_ptr<GdalRasterFile> source = GdalRasterFile::stable_copy(file);
    // GDAL allocates the text, so it must go back through CPLFree. WKT2 can express coordinate
    // systems that the older WKT1 form cannot.
    char* wkt = nullptr;
    const char* const wkt_options[] = {"FORMAT=WKT2_2018", nullptr};
    target_srs->exportToWkt(&wkt, wkt_options);
    const std::unique_ptr<char, decltype(&CPLFree)> target_wkt(wkt, &CPLFree);

    QuietGdalErrors quiet;
    // A source with a no-data value of its own passes it on to the cells
    // around its warped footprint; one without gets one, so that those
    // cells show as nothing instead of as zeros.
    const std::unique_ptr<GDALWarpOptions, decltype(&GDALDestroyWarpOptions)> padding(
        has_no_data(source->dataset()) ? nullptr : padding_options(source->dataset()), &GDALDestroyWarpOptions);
    // The null source WKT means the raster's own coordinate system. 0.125 is the error, in cells,
    // allowed when GDAL approximates the transformation instead of computing it for each cell.
    GDALDatasetH warped =
        GDALAutoCreateWarpedVRTEx(GDALDataset::ToHandle(&source->dataset()), nullptr, target_wkt.get(),
                                  GRA_NearestNeighbour, 0.125, padding.get(), nullptr);
    if (!warped)
        quiet.raise(E_FAIL,
                    L"The raster " + quoted_path(source->path()) + L" cannot be projected to " + target->Name());
    // The warp fills with the value; the bands name it, so that a copy keeps it.
    for (int band = 0; padding && band < padding->nBandCount; ++band)
        GDALDataset::FromHandle(warped)->GetRasterBand(band + 1)->SetNoDataValue(padding->padfDstNoDataReal[band]);
    return com::make<DerivedRaster>(GdalRasterFile::derived(GDALDataset::FromHandle(warped), source));
}

}  // namespace raster
