/*
 * Translates between raster format names and GDAL driver names. The table serves creation, from
 * format to driver. format_of goes the other way with its own rules, because GTiff stands for two
 * formats that only the file extension tells apart.
 */
#include "platform/raster/raster_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/gdal_drivers.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

struct FormatDriver {
    const wchar_t* format;
    const char* driver;
};

// driver_of_format and is_writable_format both search this table with an exact, case-sensitive
// comparison, so a new row takes effect in both. format_of does not use it and needs its own case.
constexpr FormatDriver format_drivers[] = {
    {L"TIFF", "GTiff"},
    {L"IMAGINE Image", "HFA"},
    // GRID cannot be written by GDAL: a GeoTIFF takes its place, under the
    // name the user chose.
    {L"GRID", "GTiff"},
};

bool has_tiff_extension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // Lower case makes "DEM.TIF" count as TIFF. The unsigned char parameter matters because
    // std::tolower is undefined for negative values, which bytes of non-ASCII names can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".tif" || extension == ".tiff";
}

}  // namespace

const char* driver_of_format(const std::wstring& format)
{
    for (const FormatDriver& entry : format_drivers) {
        if (format == entry.format)
            return entry.driver;
    }
    _com_issue_errorex(E_INVALIDARG,
                       L"Unknown raster format \"" + format +
                           L"\": a raster is written as \"TIFF\", \"IMAGINE Image\" or \"GRID\"");
}

bool is_writable_format(const std::wstring& format)
{
    for (const FormatDriver& entry : format_drivers) {
        if (format == entry.format)
            return true;
    }
    return false;
}

GDALDriver& driver_named(const char* name)
{
    // The lookup finds only drivers already registered, so this comes first.
    gdb::register_gdal_drivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(name);
    if (!driver)
        _com_issue_errorex(E_FAIL, L"The raster driver " + from_utf8(name) + L" is not available");
    return *driver;
}

std::wstring format_of(GDALDataset& dataset, const std::string& path)
{
    GDALDriver* driver = dataset.GetDriver();
    const char* name = driver ? driver->GetDescription() : "";
    // A GeoTIFF named "dem" is reported as GRID and "dem.tif" as TIFF, so a raster created as GRID
    // under a .tif name reads back as TIFF.
    if (std::strcmp(name, "GTiff") == 0)
        return has_tiff_extension(path) ? L"TIFF" : L"GRID";
    if (std::strcmp(name, "HFA") == 0)
        return L"IMAGINE Image";
    // AIG is GDAL's read-only driver for binary grids, which is why the table has no row for it.
    if (std::strcmp(name, "AIG") == 0)
        return L"GRID";
    // Other rasters report GDAL's short name, such as "PNG", which driver_of_format does not
    // accept.
    return from_utf8(name);
}

}  // namespace raster
