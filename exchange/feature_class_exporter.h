#pragma once
// One feature layer of Extract Map: its features inside the area copied
// (clipped and projected when asked) into a new feature class of the output
// workspace, and a copy of the layer that shows them as the source layer
// showed the source, its renderer following renamed fields.
#include <string>
#include <vector>

#include "core/progress_tracker.h"
#include "exchange/extraction_questions.h"
#include "operations/table_restructurer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/fwd.h"

namespace velkor {

class FeatureClassExporter {
public:
    // `extraction_area` is shared with the engine and left as it is: each
    // layer is cut by its own copy projected into the layer's reference.
    FeatureClassExporter(IGeometryPtr extraction_area, IWorkspace* workspace, ProgressTracker& tracker,
                         MultiProgressor& progressor, int create_spatial_index, bool clip_features,
                         bool project_output_data, ISpatialReference* output_spatial_reference,
                         ExtractionQuestion ask);

    // The new layer; null when the user chose to skip it after its renderer
    // failed. A failed or cancelled copy leaves no class behind.
    ILayerPtr export_layer(IFeatureLayer* layer);

    // The output fields; fills field_rules and field_map. Fields beyond the
    // output's limit are left out and named in a warning to the tracker.
    IFieldsPtr build_output_fields(IFeatureLayer* layer);
    // The full path of a new dataset of that name in the workspace.
    std::wstring unique_dataset_path(const std::wstring& name) const;

    static bool is_personal_geodatabase(IWorkspace* workspace);
    static IDatasetNamePtr find_dataset_name(IWorkspace* workspace, const std::wstring& name, esriDatasetType type);
    // CITIES.NAME becomes NAME.
    static void unqualify_field_names(IFields* fields);

    // The class export_layer wrote and kept; null before.
    const IFeatureClassPtr& output_class() const { return output_class_; }

    std::vector<int> field_map;
    std::vector<TableRestructurer::FieldRule> field_rules;
    // The layer's name in warnings; its own name when empty.
    std::wstring layer_label;

private:
    std::wstring label_of(IFeatureLayer* layer) const;
    IFieldsPtr validate_output_fields(IFields* fields);
    ILayerPtr build_layer(IFeatureLayer* source, ITable* source_table, IFeatureClass* output);

    IGeometryPtr extraction_area_;
    IWorkspacePtr workspace_;
    int workspace_kind_;
    ProgressTracker& tracker_;
    MultiProgressor& progressor_;
    int create_spatial_index_;
    bool clip_features_;
    bool project_output_data_;
    ISpatialReferencePtr output_spatial_reference_;
    ExtractionQuestion ask_;
    IFeatureClassPtr output_class_;
};

// "C:\out\" gives "C:\out"; a path of separators only gives "".
std::wstring trim_trailing_backslashes(const std::wstring& path);

}  // namespace velkor
