#include "platform/raster/raster_transformation.h"

#include <charconv>
#include <cmath>
#include <memory>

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
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/raster_over_file.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

// Numbers for GDAL's argument lists, whatever the process locale.
std::string number_argument(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

struct TranslateOptionsDeleter {
    void operator()(GDALTranslateOptions* options) const { GDALTranslateOptionsFree(options); }
};

}  // namespace

IRasterPtr clip_raster(IUnknown* raster, IEnvelope* area)
{
    std::shared_ptr<GdalRasterFile> source = GdalRasterFile::stable_copy(raster_file_of(raster));
    if (!area)
        _com_issue_errorex(E_POINTER, L"A null envelope was passed to clip a raster");
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    if (!area->IsEmpty())
        area->QueryCoords(&xmin, &ymin, &xmax, &ymax);
    const bool finite = std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(xmax) && std::isfinite(ymax);
    if (!finite || xmin >= xmax || ymin >= ymax)
        _com_issue_errorex(E_FAIL, L"A raster cannot be clipped to an empty rectangle");

    CPLStringList arguments;
    for (const std::string& argument :
         {std::string("-of"), std::string("VRT"), std::string("-eco"), std::string("-projwin"), number_argument(xmin),
          number_argument(ymax), number_argument(xmax), number_argument(ymin)})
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
    const OGRSpatialReference* source_srs = file->dataset().GetSpatialRef();
    if (!target_srs || !source_srs || source_srs->IsEmpty() || source_srs->IsSame(target_srs.get()))
        return IRasterPtr(raster);  // every raster of ours is one

    std::shared_ptr<GdalRasterFile> source = GdalRasterFile::stable_copy(file);
    char* wkt = nullptr;
    const char* const wkt_options[] = {"FORMAT=WKT2_2018", nullptr};
    target_srs->exportToWkt(&wkt, wkt_options);
    const std::unique_ptr<char, decltype(&CPLFree)> target_wkt(wkt, &CPLFree);

    QuietGdalErrors quiet;
    GDALDatasetH warped = GDALAutoCreateWarpedVRT(GDALDataset::ToHandle(&source->dataset()), nullptr, target_wkt.get(),
                                                  GRA_NearestNeighbour, 0.125, nullptr);
    if (!warped)
        quiet.raise(E_FAIL,
                    L"The raster " + quoted_path(source->path()) + L" cannot be projected to " + target->Name());
    return com::make<DerivedRaster>(GdalRasterFile::derived(GDALDataset::FromHandle(warped), source));
}

}  // namespace raster
