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

// The raster folder is named after the source file, which may sit in that
// very parent folder (an output beside its inputs): a name taken by
// anything but a folder gets a counter, as new classes do.
std::wstring free_folder_name(const std::wstring& parent, const std::wstring& name)
{
    std::error_code ignored;
    auto taken = [&](const std::wstring& candidate) {
        const std::filesystem::path path = com::to_path(parent) / com::to_path(candidate);
        return std::filesystem::exists(std::filesystem::symlink_status(path, ignored)) &&
            !std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored));
    };
    std::wstring candidate = name;
    for (int counter = 0; taken(candidate); ++counter)
        candidate = name + L"_" + std::to_wstring(counter);
    return candidate;
}

}  // namespace

SurfaceExporter::SurfaceExporter(IGeometryPtr extraction_area, IWorkspace* workspace, const std::wstring& output_path,
                                 bool project_output_data, ISpatialReference* output_spatial_reference)
    : extraction_area_(std::move(extraction_area)), workspace_(workspace), output_path_(output_path),
      project_output_data_(project_output_data), output_spatial_reference_(output_spatial_reference)
{
}

std::wstring SurfaceExporter::fixed_dataset_name(const std::wstring& name)
{
    std::wstring fixed = name;
    for (wchar_t& c : fixed) {
        if (c == L'.' || c == L'(' || c == L')')
            c = L'_';
    }
    return fixed;
}

IRasterLayerPtr SurfaceExporter::export_raster(IRasterLayer* source)
{
    IRasterDatasetPtr dataset = source->Dataset();
    if (!dataset || !extraction_area_)
        _com_issue_error(E_POINTER);
    const std::wstring dataset_name = IDatasetPtr(dataset)->Name();
    const std::wstring parent = workspace_->Type() == esriFileSystemWorkspace
        ? workspace_->PathName()
        : utils::dir_name(trim_trailing_backslashes(output_path_));
    const std::wstring folder_name = free_folder_name(parent, dataset_name);
    const bool folder_is_new = !std::filesystem::exists(com::to_path(parent) / com::to_path(folder_name));
    IWorkspacePtr target(raster::create_raster_workspace(parent, folder_name));
    if (folder_is_new)
        new_folder_ = com::path_text(com::to_path(parent) / com::to_path(folder_name));

    IGeoDatasetPtr source_data{dataset};
    const IGeometryPtr area =
        extraction_area_in(extraction_area_.get(), source_data->SpatialReference().get(), source_data->Extent().get());
    IRasterPtr result = raster::clip_raster(dataset.get(), area->Envelope().get());
    if (project_output_data_)
        result = raster::project_raster(result.get(), output_spatial_reference_.get());

    const std::wstring format = dataset->Format();
    ISaveAsPtr save(result);
    if (!save || !save->CanSaveAs(format))
        return nullptr;
    IRasterDatasetPtr saved;
    try {
        saved = save->SaveAs(fixed_dataset_name(dataset_name), target.get(), format);
    } catch (const _com_error&) {
        // The save removed its own partial file; the folder made for it goes too.
        if (!new_folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(com::to_path(new_folder_), ignored);
            new_folder_.clear();
        }
        throw;
    }
    saved_raster_ = IDatasetPtr(saved);
    IDataLayerPtr copy(utils::clone_object(IPersistStreamPtr(source).get()));
    copy->put_DataSourceName(IDatasetPtr(saved)->FullName().get());
    return IRasterLayerPtr(copy);
}

}  // namespace velkor
