/*
 * Finds the feature layers that draw a given catalog object, by comparing each layer's workspace
 * path and dataset name with the object's path, and takes their feature class away. All maps of
 * the document are searched, and the views are refreshed only when some layer was detached. No
 * application or no matching document means nothing to do and a count of 0.
 */
#include "platform/catalog/gx_layer_detach.h"

#include <filesystem>

#include "platform/carto/icontents_view.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"

namespace catalog {
namespace {

namespace fs = std::filesystem;

// Whether the class is the catalog object: its workspace holds the object
// (directly, or through a feature dataset) and its name is the object's,
// without a file's extension.
bool is_object(IFeatureClass* feature_class, const fs::path& object)
{
    IDatasetPtr dataset{feature_class};
    IWorkspacePtr workspace = dataset ? dataset->Workspace() : nullptr;
    if (!workspace)
        return false;
    // With home "/d/x.gdb", both "/d/x.gdb/roads" and "/d/x.gdb/set/roads" pass the test below;
    // with home "/d", "/d/sub/roads.shp" does not, as "/d" is no geodatabase.
    const fs::path home = com::to_path(workspace->PathName()).lexically_normal();
    const fs::path parent = object.parent_path();
    // Only a geodatabase holds classes a level down, in feature datasets.
    if (parent != home && (parent.parent_path() != home || home.extension() != ".gdb"))
        return false;
    return com::to_path(dataset->Name()).stem() == object.stem() || com::to_path(dataset->Name()) == object.filename();
}

}  // namespace

long detach_layers_of(IApplication* application, const std::wstring& full_name)
{
    IMxDocumentPtr document{application ? application->Document() : nullptr};
    if (!document)
        return 0;
    // Normalized in the same way as the workspace path in is_object, because the paths are
    // compared part by part.
    const fs::path object = com::to_path(full_name).lexically_normal();
    long detached = 0;
    IMapsPtr maps = document->Maps();
    for (long m = 0; m < maps->Count(); ++m) {
        IMapPtr map = maps->Item(m);
        IEnumLayerPtr layers = map->Layers(nullptr, true);
        layers->Reset();
        while (ILayerPtr layer = layers->Next()) {
            IFeatureLayerPtr features{layer};
            IFeatureClassPtr feature_class = features ? features->FeatureClass() : nullptr;
            if (!feature_class || !is_object(feature_class.get(), object))
                continue;
            // The layer itself stays in the map and loses only its data source.
            features->putref_FeatureClass(nullptr);
            ++detached;
        }
        if (detached > 0)
            if (IActiveViewPtr view{map})
                view->Refresh();
    }
    // The contents view is refreshed once, after all maps have been handled.
    if (detached > 0)
        if (IContentsViewPtr contents = document->CurrentContentsView())
            contents->Refresh(VARIANT());
    return detached;
}

}  // namespace catalog
