#include "platform/raster/raster_creation.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <filesystem>

#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/ogr_spatial_reference.h"
#include "platform/raster/gdal_pixel_type.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

namespace fs = std::filesystem;

void check_arguments(const RasterCreation& c)
{
    auto refuse = [](const std::wstring& text) { _com_issue_errorex(E_INVALIDARG, text); };
    if (c.columns <= 0 || c.rows <= 0 || c.columns > INT_MAX || c.rows > INT_MAX)
        refuse(L"A new raster needs at least one column and one row (" + std::to_wstring(c.columns) + L" × " +
               std::to_wstring(c.rows) + L" was asked for)");
    if (c.band_count <= 0 || c.band_count > 65535)
        refuse(L"A new raster cannot have " + std::to_wstring(c.band_count) + L" bands");
    if (!(std::isfinite(c.cell_width) && c.cell_width > 0) || !(std::isfinite(c.cell_height) && c.cell_height > 0))
        refuse(L"The cell width and height of a new raster must be positive numbers");
    if (!std::isfinite(c.origin.X) || !std::isfinite(c.origin.Y))
        refuse(L"The origin of a new raster must be a finite point");
    if (!is_block_pixel_type(c.pixel_type))
        refuse(L"Pixel type " + std::to_wstring(static_cast<int>(c.pixel_type)) +
               L" cannot be used for a new raster (types 3 to 10 can)");
}

// A hidden name beside the target, keeping its extension for the driver.
std::string sibling_path(const std::string& path, const char* role)
{
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    const std::string name = std::string(".") + role + "-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + target.filename().string();
    return (target.parent_path() / name).string();
}

bool path_exists(const std::string& path)
{
    std::error_code ignored;
    return fs::symlink_status(fs::path(path), ignored).type() != fs::file_type::not_found;
}

GDALDataset* write_new_raster(GDALDriver& driver, const std::string& path, const RasterCreation& c)
{
    CPLStringList options;
    if (c.pixel_type == PT_CHAR)
        options.SetNameValue("PIXELTYPE", "SIGNEDBYTE");
    if (EQUAL(driver.GetDescription(), "GTiff"))
        options.SetNameValue("BIGTIFF", "IF_SAFER");

    QuietGdalErrors quiet;
    GDALDataset* dataset = driver.Create(path.c_str(), static_cast<int>(c.columns), static_cast<int>(c.rows),
                                         static_cast<int>(c.band_count), buffer_type_of(c.pixel_type), options.List());
    if (!dataset)
        quiet.raise(E_FAIL, L"The raster " + quoted_path(path) + L" cannot be created");

    double transform[6] = {c.origin.X, c.cell_width, 0.0, c.origin.Y + static_cast<double>(c.rows) * c.cell_height,
                           0.0, -c.cell_height};
    bool placed = dataset->SetGeoTransform(transform) == CE_None;
    if (placed) {
        if (std::unique_ptr<OGRSpatialReference> srs = spatial_reference_to_ogr(c.spatial_reference))
            placed = dataset->SetSpatialRef(srs.get()) == CE_None;
    }
    if (!placed) {
        GDALClose(GDALDataset::ToHandle(dataset));
        driver.Delete(path.c_str());
        quiet.raise(E_FAIL, L"The raster " + quoted_path(path) + L" cannot be given its place and spatial reference");
    }
    return dataset;
}

// Moves the new raster at `fresh` to `path`, where a raster already is. The
// old one is set aside first and comes back when the move fails.
void replace_raster(const std::string& path, GDALDriver& fresh_driver, const std::string& fresh)
{
    QuietGdalErrors quiet;
    auto give_up = [&](const std::wstring& text) {
        fresh_driver.Delete(fresh.c_str());
        quiet.raise(E_FAIL, text);
    };

    GDALDataset* existing = GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!existing)
        give_up(quoted_path(path) + L" exists and is not a raster dataset, so it was not replaced");
    GDALDriver* old_driver = existing->GetDriver();
    GDALClose(GDALDataset::ToHandle(existing));

    const std::string set_aside = sibling_path(path, "velkor-old");
    if (old_driver->Rename(set_aside.c_str(), path.c_str()) != CE_None)
        give_up(L"The existing raster " + quoted_path(path) + L" cannot be replaced");
    if (fresh_driver.Rename(path.c_str(), fresh.c_str()) != CE_None) {
        old_driver->Rename(path.c_str(), set_aside.c_str());
        give_up(L"The new raster cannot take the place of " + quoted_path(path));
    }
    // The new raster is in place; a leftover of the old one is no reason to fail.
    old_driver->Delete(set_aside.c_str());
}

}  // namespace

std::shared_ptr<GdalRasterFile> create_raster_file(const std::string& path, const RasterCreation& creation)
{
    check_arguments(creation);
    register_gdal_drivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(creation.driver);
    if (!driver)
        _com_issue_errorex(E_FAIL, L"The raster driver " + from_utf8(creation.driver) + L" is not available");

    if (!path_exists(path))
        return GdalRasterFile::adopt(path, write_new_raster(*driver, path, creation));

    const std::string fresh = sibling_path(path, "velkor-new");
    GDALClose(GDALDataset::ToHandle(write_new_raster(*driver, fresh, creation)));
    replace_raster(path, *driver, fresh);

    QuietGdalErrors quiet;
    GDALDataset* dataset = GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
    if (!dataset)
        quiet.raise(E_FAIL, L"The new raster " + quoted_path(path) + L" cannot be opened");
    return GdalRasterFile::adopt(path, dataset);
}

}  // namespace raster
