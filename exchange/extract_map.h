#pragma once
// Extract Map: the data behind the chosen layers copied into one output
// workspace (a shapefile folder, a GeoPackage standing for the personal
// geodatabase, or a file geodatabase), clipped to an area and projected
// when asked, and the chosen layer tree rebuilt as one group layer over the
// copies, saved as a layer file beside the output.
#include <map>
#include <string>
#include <vector>

#include "core/layer_tree.h"
#include "core/progress_tracker.h"
#include "core_ui/message_box.h"
#include "exchange/extraction_questions.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {

class ExtractionOutputs;

class ExtractMap {
public:
    // The output storage kinds.
    static constexpr int shapefile_folder = 1;
    static constexpr int personal_geodatabase = 2;
    static constexpr int file_geodatabase = 3;

    // `unused` is kept for the command's call.
    ExtractMap(const LayerTree& layers, int storage_type, int unused = 0);

    int storage_type;
    IGeometryPtr extraction_area;
    bool clip_features = true;
    std::wstring output_path;
    int create_spatial_index = 3;
    LayerTree layers;
    bool project_output_data = false;
    ISpatialReferencePtr output_spatial_reference;
    // Where the run's questions go: whether to go on after a layer that
    // failed, to accept corrected names, what to do with a layer whose look
    // cannot be carried over. The product's message box unless the caller
    // answers.
    ExtractionQuestion ask = message_box;

    // The output path is taken as absolute (relative to the current folder)
    // before anything else. Raises on failure; OperationCancelledException
    // on cancel. A layer whose copy fails is named in a question (`ask`)
    // whose answer goes on or stops. An output
    // that holds a chosen layer's data is refused before anything is written;
    // a run that fails or is cancelled removes everything it made. A failure
    // is named in plain words (velkor::exception), never as a COM error.
    void run(ProgressTracker& tracker);
    // Null before a successful run.
    const IGroupLayerPtr& output_group_layer() const { return output_group_layer_; }
    // The warnings the last run gave its tracker (fields or rasters left
    // out, rows that could not be copied), for a caller whose tracker shows
    // them nowhere.
    const std::vector<std::wstring>& warnings() const { return warnings_; }

    static IWorkspacePtr open_output_workspace(int storage_type, const std::wstring& path);
    // The output's name without extension, and the layer file beside it.
    static std::wstring group_layer_name(const std::wstring& output_path);
    static std::wstring layer_file_path(const std::wstring& output_path);

private:
    void extract(ProgressTracker& tracker);
    ILayerPtr export_layer(int id, IWorkspace* workspace, ProgressTracker& tracker, MultiProgressor& progressor);

    IGroupLayerPtr output_group_layer_;
    std::vector<std::wstring> warnings_;
    // The chosen layers' names as messages give them, by node id.
    std::map<int, std::wstring> labels_;
    ExtractionOutputs* outputs_ = nullptr;  // during run only
};

// The wizard's storage choice as the extraction's: a geodatabase path that
// ends in ".gdb" (any case) is a file geodatabase; any other gets ".gpkg"
// appended unless it ends so.
struct extract_storage {
    int type;
    std::wstring path;
};
extract_storage extract_storage_of(int wizard_storage_type, const std::wstring& path);

}  // namespace velkor
