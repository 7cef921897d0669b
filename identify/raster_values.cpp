/*
 * Reads one pixel from every band of a raster file through GDAL and returns the values as text,
 * for a given map point.
 */
#include <gdal_priv.h>

#include <cmath>
#include <memory>

#include "core/text_conversions.h"
#include "core/value_text.h"
#include "identify/identify_search.h"
#include "platform/geodatabase/gdal_drivers.h"

namespace velkor {

std::vector<std::pair<std::wstring, std::wstring>> raster_values_at(const std::wstring& path, double x, double y)
{
    std::vector<std::pair<std::wstring, std::wstring>> values;
    gdb::register_gdal_drivers();
    const std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(utils::to_narrow(path).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    double transform[6] = {};
    // A rotated or sheared raster is turned away too: the lines below find the column from x alone
    // and the row from y alone.
    if (!dataset || dataset->GetGeoTransform(transform) != CE_None || transform[2] != 0 || transform[4] != 0)
        return values;
    // With origin 100 and pixel width 10, x = 125 gives column 2. floor rather than a cast keeps x
    // = 95 at -1, outside, where a cast would give 0.
    const double column = std::floor((x - transform[0]) / transform[1]);
    const double row = std::floor((y - transform[3]) / transform[5]);
    if (column < 0 || row < 0 || column >= dataset->GetRasterXSize() || row >= dataset->GetRasterYSize())
        return values;
    for (int band = 1; band <= dataset->GetRasterCount(); ++band) {
        GDALRasterBand* source = dataset->GetRasterBand(band);
        double value = 0;
        // A band that cannot be read is left out, while the others keep their own numbers.
        if (source->RasterIO(GF_Read, static_cast<int>(column), static_cast<int>(row), 1, 1, &value, 1, 1, GDT_Float64,
                             0, 0) != CE_None)
            continue;
        int has_no_data = 0;
        const double no_data = source->GetNoDataValue(&has_no_data);
        const std::wstring text = has_no_data && value == no_data ? L"NoData" : utils::to_wstring(value);
        values.emplace_back(L"Band_" + std::to_wstring(band), text);
    }
    return values;
}

}  // namespace velkor
