/*
 * Answers questions about stored datasets by asking the object for the interfaces it supports, and
 * adds a missing spatial index. An interface, workspace, field or index that is not there gives an
 * empty path, false or no action.
 */
#include "core/dataset_utils.h"

#include "core/workspace_utils.h"
#include "core/workspace_utils_path.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/geodatabase/index.h"
#include "platform/geodatabase/workspace.h"

namespace utils {

std::wstring get_dataset_path(IUnknown* object, bool with_extension)
{
    if (IRasterLayerPtr raster{object})
        return raster->FilePath();
    IDatasetPtr dataset(object);
    if (!dataset)
        return {};
    // A broken layer or table has no workspace, and so no path.
    IWorkspacePtr workspace = get_workspace(dataset);
    if (!workspace)
        return {};
    std::wstring path = workspace->PathName();
    IFeatureLayerPtr layer(object);
    // A class outside a feature dataset has no holder, and its path goes straight from workspace
    // to name.
    if (IFeatureClassPtr shown = layer ? layer->FeatureClass() : nullptr) {
        if (IDatasetPtr holder{shown->FeatureDataset()})
            path = detail::join_path(path, holder->Name());
    }
    path = detail::join_path(path, dataset->Name());
    // The conditional takes the whole "class or layer" test before the question mark. A layer
    // "roads" in the folder /data gives /data/roads.shp, a table "owners" /data/owners.dbf; a
    // geodatabase workspace adds nothing.
    if (with_extension && workspace->Type() == esriFileSystemWorkspace)
        path += IFeatureClassPtr(object) || layer ? L".shp" : L".dbf";
    return path;
}

bool has_z(IFeatureClass* feature_class)
{
    if (!feature_class)
        return false;
    IFieldsPtr fields = feature_class->Fields();
    const long shape = fields->FindField(feature_class->ShapeFieldName());
    // FindField answers a negative index for a missing field, which must not reach Field() below.
    if (shape < 0)
        return false;
    IGeometryDefPtr definition = fields->Field(shape)->GeometryDef();
    return definition && definition->HasZ();
}

bool has_spatial_index(IFeatureClass* feature_class)
{
    if (!feature_class)
        return false;
    IIndexesPtr indexes = feature_class->Indexes();
    if (!indexes)
        return false;
    IEnumIndexPtr found = indexes->FindIndexesByFieldName(feature_class->ShapeFieldName());
    if (!found)
        return false;
    // An enumerator is read from its start after Reset; one entry is enough to answer.
    found->Reset();
    return static_cast<bool>(found->Next());
}

void create_spatial_index(IFeatureClass* feature_class)
{
    if (!feature_class || has_spatial_index(feature_class))
        return;
    const long shape = feature_class->FindField(feature_class->ShapeFieldName());
    if (shape < 0)
        return;
    // The index takes its columns as a field collection, so a new one is filled with the shape
    // field alone before AddIndex is called.
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(feature_class->Fields()->Field(shape));
    IIndexEditPtr index = gdb::new_index();
    index->putref_Fields(fields);
    feature_class->AddIndex(index);
}

}  // namespace utils
