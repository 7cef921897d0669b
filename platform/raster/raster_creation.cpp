/*
 * Creates a new raster file with its size, place and spatial reference, but without writing
 * pixels. create_raster_file checks the arguments, finds the driver and passes write_raster_file a
 * callback that builds the dataset. The callback writes to the path it is handed, which need not
 * be the requested one.
 */
#include "platform/raster/raster_creation.h"

#include <climits>
#include <cmath>

#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/ogr_spatial_reference.h"
#include "platform/raster/gdal_pixel_type.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_format.h"
#include "platform/raster/raster_replacement.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

// Must run before write_new_raster, whose casts to int rely on the limits checked here.
void check_arguments(const RasterCreation& c)
{
    auto refuse = [](const std::wstring& text) { _com_issue_errorex(E_INVALIDARG, text); };
    if (c.columns <= 0 || c.rows <= 0 || c.columns > INT_MAX || c.rows > INT_MAX)
        refuse(L"A new raster needs at least one column and one row (" + std::to_wstring(c.columns) + L" × " +
               std::to_wstring(c.rows) + L" was asked for)");
    if (c.band_count <= 0 || c.band_count > 65535)
        refuse(L"A new raster cannot have " + std::to_wstring(c.band_count) + L" bands");
    // The comparison sits inside the negation together with isfinite, so NaN and infinity are
    // refused along with zero and negative sizes.
    if (!(std::isfinite(c.cell_width) && c.cell_width > 0) || !(std::isfinite(c.cell_height) && c.cell_height > 0))
        refuse(L"The cell width and height of a new raster must be positive numbers");
    if (!std::isfinite(c.origin_x) || !std::isfinite(c.origin_y))
        refuse(L"The origin of a new raster must be a finite point");
    if (!is_block_pixel_type(c.pixel_type))
        refuse(L"Pixel type " + std::to_wstring(static_cast<int>(c.pixel_type)) +
               L" cannot be used for a new raster (types 3 to 10 can)");
}

GDALDataset* write_new_raster(GDALDriver& driver, const std::string& path, const RasterCreation& c)
{
    CPLStringList options;
    if (c.pixel_type == PT_CHAR)
        options.SetNameValue("PIXELTYPE", "SIGNEDBYTE");
    // Lets GDAL choose BigTIFF when the file might outgrow the 4 GB limit of classic TIFF; the
    // choice has to be made at creation.
    if (EQUAL(driver.GetDescription(), "GTiff"))
        options.SetNameValue("BIGTIFF", "IF_SAFER");

    QuietGdalErrors quiet;
    GDALDataset* dataset = driver.Create(path.c_str(), static_cast<int>(c.columns), static_cast<int>(c.rows),
                                         static_cast<int>(c.band_count), buffer_type_of(c.pixel_type), options.List());
    if (!dataset)
        quiet.raise(E_FAIL, L"The raster " + quoted_path(path) + L" cannot be created");

    // GDAL places a raster by its upper-left corner with rows running down, while the origin given
    // is the lower-left one. With origin_y 100 and 20 rows of height 5, the top is 200 and the row
    // step is -5.
    double transform[6] = {c.origin_x, c.cell_width,  0.0, c.origin_y + static_cast<double>(c.rows) * c.cell_height,
                           0.0,        -c.cell_height};
    bool placed = dataset->SetGeoTransform(transform) == CE_None;
    if (placed) {
        // No spatial reference to set is not a failure: the raster is then created without one.
        if (std::unique_ptr<OGRSpatialReference> srs = spatial_reference_to_ogr(c.spatial_reference))
            placed = dataset->SetSpatialRef(srs.get()) == CE_None;
    }
    // The dataset is closed before the driver deletes its file, so no half-described raster stays
    // behind when the error is raised.
    if (!placed) {
        GDALClose(GDALDataset::ToHandle(dataset));
        driver.Delete(path.c_str());
        quiet.raise(E_FAIL, L"The raster " + quoted_path(path) + L" cannot be given its place and spatial reference");
    }
    return dataset;
}

}  // namespace

std::shared_ptr<GdalRasterFile> create_raster_file(const std::string& path, const RasterCreation& creation)
{
    check_arguments(creation);
    GDALDriver& driver = driver_named(creation.driver);
    return write_raster_file(path, driver,
                             [&](const std::string& target) { return write_new_raster(driver, target, creation); });
}

}  // namespace raster
