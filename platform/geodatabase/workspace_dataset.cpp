#include "platform/geodatabase/workspace_dataset.h"

#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <gdal_priv.h>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/gdal_drivers.h"
#include "platform/geodatabase/shapefile/regular_files_view.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_packing.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Deleted records are packed when the workspace closes.
const char* const* update_open_options(WorkspaceKind kind)
{
    return kind == WorkspaceKind::ShapefileFolder ? keep_deleted_records_options() : nullptr;
}

}  // namespace

const char* workspace_driver_name(WorkspaceKind kind)
{
    switch (kind) {
    case WorkspaceKind::FileGdb: return "OpenFileGDB";
    case WorkspaceKind::GeoPackage: return "GPKG";
    case WorkspaceKind::ShapefileFolder: return "ESRI Shapefile";
    case WorkspaceKind::RasterFolder: break;
    }
    return nullptr;
}

std::optional<fs::path> special_data_file(WorkspaceKind kind, const fs::path& folder)
{
    if (kind != WorkspaceKind::ShapefileFolder && kind != WorkspaceKind::FileGdb)
        return std::nullopt;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        const bool data = kind == WorkspaceKind::FileGdb ||
            is_shapefile_member(com::path_text(file.filename()), com::path_text(file.stem()));
        if (data && win::is_special_file(file))
            return file;
    }
    return std::nullopt;
}

bool mentions_lock(const std::string& text)
{
    return text.find("locked") != std::string::npos || text.find("busy") != std::string::npos;
}

GDALDataset* open_dataset_of(WorkspaceKind kind, const fs::path& path, bool hide_special_files, bool read_only)
{
    register_gdal_drivers();
    const char* drivers[] = {workspace_driver_name(kind), nullptr};
    const std::string name = hide_special_files ? regular_files_view(path) : path.string();
    GdalErrorScope quiet;
    if (read_only)
        if (auto* dataset = GDALOpenEx(name.c_str(), GDAL_OF_VECTOR, drivers, nullptr, nullptr))
            return static_cast<GDALDataset*>(dataset);
    // A folder this process cannot write into (a read-only mount) is read
    // read-only: opened for update, the driver would leave out every
    // shapefile in it.
    if (kind == WorkspaceKind::ShapefileFolder && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        if (auto* read_only = GDALOpenEx(name.c_str(), GDAL_OF_VECTOR, drivers, nullptr, nullptr))
            return static_cast<GDALDataset*>(read_only);
    auto* dataset = static_cast<GDALDataset*>(
        GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers, update_open_options(kind), nullptr));
    // Opened for update, the shapefile driver leaves out, with an error,
    // every shapefile it cannot write (a read-only mount): such a folder is
    // read read-only, so that its shapefiles can still be read.
    if (dataset && kind == WorkspaceKind::ShapefileFolder && CPLGetLastErrorType() >= CE_Failure) {
        auto* read_only =
            static_cast<GDALDataset*>(GDALOpenEx(name.c_str(), GDAL_OF_VECTOR, drivers, nullptr, nullptr));
        if (read_only && read_only->GetLayerCount() > dataset->GetLayerCount()) {
            GDALClose(dataset);
            return read_only;
        }
        if (read_only)
            GDALClose(read_only);
        CPLErrorReset();
    }
    if (!dataset && kind == WorkspaceKind::ShapefileFolder) {
        // A folder without shapefiles opens as an empty workspace: the
        // driver's Create on an existing folder writes nothing.
        if (GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(workspace_driver_name(kind)))
            dataset = driver->Create(name.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    }
    if (!dataset && !mentions_lock(CPLGetLastErrorMsg()))
        dataset = static_cast<GDALDataset*>(GDALOpenEx(name.c_str(), GDAL_OF_VECTOR, drivers, nullptr, nullptr));
    return dataset;
}

GDALDataset* open_workspace_dataset(WorkspaceKind kind, const fs::path& path)
{
    return open_dataset_of(kind, path, special_data_file(kind, path).has_value());
}

GDALDataset* open_read_only_dataset(WorkspaceKind kind, const fs::path& path)
{
    register_gdal_drivers();
    const char* drivers[] = {workspace_driver_name(kind), nullptr};
    const std::string name = special_data_file(kind, path) ? regular_files_view(path) : path.string();
    GdalErrorScope quiet;
    return static_cast<GDALDataset*>(GDALOpenEx(name.c_str(), GDAL_OF_VECTOR, drivers, nullptr, nullptr));
}

}  // namespace gdb
