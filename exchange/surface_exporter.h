#pragma once
// Raster layers of Extract Map: the raster's cells within the rectangle
// around the area (never cells made up beyond the raster), projected when
// asked, and saved in its own format as a file of the output folder (beside
// a geodatabase output).
// TIN surfaces are not available here.
#include <string>

#include "platform/carto/iraster_layer.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/fwd.h"

namespace velkor {

class SurfaceExporter {
public:
    // `output_path` is the output's own path: geodatabases hold no rasters
    // here, so their rasters go into a folder beside them.
    SurfaceExporter(IGeometryPtr extraction_area, IWorkspace* workspace, const std::wstring& output_path,
                    bool project_output_data, ISpatialReference* output_spatial_reference);

    // The copy of the layer showing the new raster; null when the source's
    // format cannot be written.
    IRasterLayerPtr export_raster(IRasterLayer* source);

    // The file a raster of that dataset name and format is written as:
    // "dem.tif" stays, a GRID "elev" gives "elev.tif", an IMAGINE "dem"
    // gives "dem.img".
    static std::wstring raster_file_name(const std::wstring& dataset_name, const std::wstring& format);

    // What export_raster made: the raster; null before.
    const IDatasetPtr& saved_raster() const { return saved_raster_; }

private:
    IGeometryPtr extraction_area_;
    IWorkspacePtr workspace_;
    std::wstring output_path_;
    bool project_output_data_;
    ISpatialReferencePtr output_spatial_reference_;
    IDatasetPtr saved_raster_;
};

}  // namespace velkor
