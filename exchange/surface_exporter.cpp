/*
 * Copies a raster layer's data, cut to the extraction area, into the output and returns a layer
 * that shows the copy. export_raster() picks the folder, clips, projects if asked, saves under a
 * free name and then points a clone of the source layer at the saved file. raster_file_name() and
 * free_file_name() settle the name between them, the first by format and the second by what the
 * folder already holds.
 */
#include "exchange/surface_exporter.h"

#include <filesystem>

#include "platform/com/path_text.h"

#include "core/object_clone.h"
#include "platform/com/com_error.h"
#include "core/path_utils.h"
#include "exchange/extraction_area.h"
#include "exchange/feature_class_exporter.h"
#include "platform/carto/ilayer.h"
#include "platform/com/persist_stream.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/igeometry.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/isave_as.h"
#include "platform/raster/raster_transformation.h"
#include "platform/raster/raster_workspace_factory.h"

namespace velkor {
namespace {

// The raster takes the source's file name, which may sit in that very
// folder (an output beside its inputs): a name taken by anything gets a
// counter, as new classes do.
std::wstring free_file_name(const std::wstring& folder, const std::wstring& name)
{
    std::error_code ignored;
    auto taken = [&](const std::wstring& candidate) {
        const std::filesystem::path path = com::to_path(folder) / com::to_path(candidate);
        // symlink_status() looks at the link itself, so a link whose target is gone still counts
        // as taken.
        return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    };
    const std::filesystem::path file = com::to_path(name);
    const std::wstring stem = com::path_text(file.stem());
    const std::wstring extension = com::path_text(file.extension());
    std::wstring candidate = name;
    // With "dem.tif" taken, the names tried are "dem_0.tif", "dem_1.tif" and so on until one is
    // free.
    for (int counter = 0; taken(candidate); ++counter)
        candidate = stem + L"_" + std::to_wstring(counter) + extension;
    return candidate;
}

}  // namespace

SurfaceExporter::SurfaceExporter(IGeometryPtr extraction_area, IWorkspace* workspace, const std::wstring& output_path,
                                 bool project_output_data, ISpatialReference* output_spatial_reference)
    : extraction_area_(std::move(extraction_area)), workspace_(workspace), output_path_(output_path),
      project_output_data_(project_output_data), output_spatial_reference_(output_spatial_reference)
{
}

// "dem" becomes "dem.img" for IMAGINE Image and "dem.tif" for other formats, while "dem.img" stays
// as it is. For GRID the ending is added even to a name with a dot: "a.b" becomes "a.b.tif".
std::wstring SurfaceExporter::raster_file_name(const std::wstring& dataset_name, const std::wstring& format)
{
    // A GRID is a folder; what takes its place is a GeoTIFF.
    if (format == L"GRID")
        return dataset_name + L".tif";
    if (!com::to_path(dataset_name).extension().empty())
        return dataset_name;
    return dataset_name + (format == L"IMAGINE Image" ? L".img" : L".tif");
}

// Raises E_POINTER without a dataset or an extraction area, and returns null when the result
// cannot be saved in the source's format, so callers must test the layer.
IRasterLayerPtr SurfaceExporter::export_raster(IRasterLayer* source)
{
    IRasterDatasetPtr dataset = source->Dataset();
    if (!dataset || !extraction_area_)
        _com_issue_error(E_POINTER);
    const std::wstring dataset_name = IDatasetPtr(dataset)->Name();
    // Into the shapefile folder itself; beside a geodatabase, which holds no rasters here.
    const std::wstring folder = workspace_->Type() == esriFileSystemWorkspace
        ? workspace_->PathName()
        : utils::dir_name(trim_trailing_backslashes(output_path_));
    IWorkspacePtr target(raster::open_raster_workspace(folder));

    IGeoDatasetPtr source_data{dataset};
    // The area is wanted in the raster's own spatial reference because the clip works on the
    // unprojected data; projecting has to come after it.
    const IGeometryPtr area =
        extraction_area_in(extraction_area_.get(), source_data->SpatialReference().get(), source_data->Extent().get());
    // The clip uses the area's bounding rectangle, so for an area of another shape the cells in
    // the corners outside it are kept.
    IRasterPtr result = raster::clip_raster(dataset.get(), area->Envelope().get());
    if (project_output_data_)
        result = raster::project_raster(result.get(), output_spatial_reference_.get());

    const std::wstring format = dataset->Format();
    ISaveAsPtr save(result);
    if (!save || !save->CanSaveAs(format))
        return nullptr;
    // The save removes its own partial file when it fails.
    IRasterDatasetPtr saved =
        save->SaveAs(free_file_name(folder, raster_file_name(dataset_name, format)), target.get(), format);
    // Set only once the save has succeeded, and before the layer is cloned.
    saved_raster_ = IDatasetPtr(saved);
    // Cloning carries over the source layer's persisted settings, and changing the data source on
    // the clone leaves the source layer as it was.
    IDataLayerPtr copy(utils::clone_object(IPersistStreamPtr(source).get()));
    copy->put_DataSourceName(IDatasetPtr(saved)->FullName().get());
    return IRasterLayerPtr(copy);
}

}  // namespace velkor
