#pragma once
// Questions put to GDAL itself about a dataset a test's run wrote, through
// its C API: SQL in its SQLite dialect (ST_Area, ST_Length, ...), the file
// geodatabase driver's own check of a class's free-space list, and a read
// of every row.
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velkor::test {

struct GdalDatasetCloser {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using GdalDataset = std::unique_ptr<void, GdalDatasetCloser>;

inline GdalDataset open_with_gdal(const std::filesystem::path& path)
{
    GDALAllRegister();
    return GdalDataset(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
}

// Each row `sql` answers, its values as text ("" for null); `dialect` null
// for the driver's own. SpatiaLite's functions are loaded for it, also in
// a process of ours, which leaves them out of its own connections.
inline std::vector<std::vector<std::string>> gdal_rows(const std::filesystem::path& path, const std::string& sql,
                                                       const char* dialect = "SQLite")
{
    struct SpatialiteLoaded {
        std::string before = CPLGetThreadLocalConfigOption("SPATIALITE_LOAD", "");
        SpatialiteLoaded() { CPLSetThreadLocalConfigOption("SPATIALITE_LOAD", "YES"); }
        ~SpatialiteLoaded() { CPLSetThreadLocalConfigOption("SPATIALITE_LOAD", before.empty() ? nullptr : before.c_str()); }
    } loaded;
    std::vector<std::vector<std::string>> rows;
    const GdalDataset dataset = open_with_gdal(path);
    if (!dataset)
        return rows;
    OGRLayerH result = GDALDatasetExecuteSQL(dataset.get(), sql.c_str(), nullptr, dialect);
    if (!result)
        return rows;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(result)) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i)
            row.emplace_back(OGR_F_IsFieldSetAndNotNull(feature, i) ? OGR_F_GetFieldAsString(feature, i) : "");
        OGR_F_Destroy(feature);
    }
    GDALDatasetReleaseResultSet(dataset.get(), result);
    return rows;
}

// The driver's check of the class's free-space list: "1" when the list
// matches the table (or there is none), "0" when not.
inline std::string file_gdb_free_list_check(const std::filesystem::path& gdb, const std::string& layer)
{
    const auto rows = gdal_rows(gdb, "CHECK_FREELIST_CONSISTENCY:" + layer, nullptr);
    return rows.empty() || rows.front().empty() ? "no answer" : rows.front().front();
}

// The rows GDAL reads of the layer, and the error it met reading them ("" for none).
struct RowsRead {
    long long rows = 0;
    std::string error;
};

inline RowsRead rows_read_by_gdal(const std::filesystem::path& path, const std::string& layer_name)
{
    RowsRead read;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
    if (const GdalDataset dataset = open_with_gdal(path)) {
        if (OGRLayerH layer = GDALDatasetGetLayerByName(dataset.get(), layer_name.c_str())) {
            while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
                ++read.rows;
                OGR_F_Destroy(feature);
            }
        } else {
            read.error = "no layer " + layer_name;
        }
    } else {
        read.error = "cannot open " + path.string();
    }
    if (read.error.empty() && CPLGetLastErrorType() >= CE_Failure)
        read.error = CPLGetLastErrorMsg();
    CPLPopErrorHandler();
    return read;
}

// The name of the layer's shape column, as SQL names it.
inline std::string geometry_column(const std::filesystem::path& path, const std::string& layer_name)
{
    const GdalDataset dataset = open_with_gdal(path);
    OGRLayerH layer = dataset ? GDALDatasetGetLayerByName(dataset.get(), layer_name.c_str()) : nullptr;
    return layer ? OGR_L_GetGeometryColumn(layer) : "";
}

}  // namespace velkor::test
