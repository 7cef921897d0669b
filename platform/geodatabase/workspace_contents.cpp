// The datasets of a workspace, as names and as opened objects.
#include <gdal_priv.h>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/filegdb/file_gdb_catalog.h"
#include "platform/geodatabase/list_enum.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_object.h"

namespace gdb {
namespace {

struct Entry {
    std::wstring name;
    esriDatasetType type;
};

// esriDTGeo asks for everything but tables, so it matches feature datasets and feature classes
// alike.
bool wanted(esriDatasetType asked, esriDatasetType type)
{
    return asked == esriDTAny || asked == type || (asked == esriDTGeo && type != esriDTTable);
}

// Top-level entries: feature datasets keep their classes as subsets.
std::vector<Entry> entries(WorkspaceCore& core)
{
    std::vector<Entry> result;
    // dataset() raises when there is no vector data; asking first lets such a workspace list as
    // empty.
    if (!core.has_dataset())
        return result;
    GDALDataset& dataset = core.dataset();
    GdalErrorScope quiet;
    std::vector<std::string> nested;
    if (core.kind() == WorkspaceKind::FileGdb) {
        const FileGdbCatalog catalog(core.path());
        for (const FeatureDatasetEntry& entry : catalog.feature_datasets()) {
            result.push_back({from_utf8(entry.name), esriDTFeatureDataset});
            // Remembered so that the layer loop below leaves these classes out of the top level.
            // For other kinds of workspace the list stays empty and every layer is listed.
            nested.insert(nested.end(), entry.classes.begin(), entry.classes.end());
        }
    }
    for (int i = 0; i < dataset.GetLayerCount(); ++i) {
        OGRLayer* layer = dataset.GetLayer(i);
        const std::string name = layer->GetName();
        bool inside = false;
        // EQUAL ignores ASCII case, so a difference in capitals between catalog and driver does
        // not list a class twice.
        for (const std::string& n : nested)
            inside = inside || EQUAL(n.c_str(), name.c_str());
        if (inside)
            continue;
        // Decided by the layer's definition, not its rows: a spatial class without any rows is
        // still a feature class.
        const bool spatial = layer->GetLayerDefn()->GetGeomFieldCount() > 0;
        result.push_back({from_utf8(name), spatial ? esriDTFeatureClass : esriDTTable});
    }
    return result;
}

}  // namespace

// Builds the names from the listing alone, without looking up a layer again; each one is given the
// same workspace name object.
IEnumDatasetNamePtr workspace_dataset_names(WorkspaceCore& core, esriDatasetType type)
{
    IWorkspaceNamePtr workspace_name = INamePtr(IDatasetPtr(core.object())->FullName());
    std::vector<IDatasetNamePtr> names;
    for (const Entry& entry : entries(core)) {
        if (!wanted(type, entry.type))
            continue;
        switch (entry.type) {
        case esriDTFeatureDataset: names.push_back(new_feature_dataset_name(workspace_name, entry.name)); break;
        case esriDTFeatureClass: names.push_back(new_feature_class_name(workspace_name, entry.name)); break;
        // entries() yields just three types, so only tables arrive here.
        default: names.push_back(new_table_name(workspace_name, entry.name)); break;
        }
    }
    return make_list_enum<IEnumDatasetName, IDatasetName>(std::move(names));
}

// Walks the same filtered entries as workspace_dataset_names, but opens them: feature datasets by
// name through the workspace object, classes and tables through their layer.
IEnumDatasetPtr workspace_datasets(WorkspaceCore& core, esriDatasetType type)
{
    std::vector<IDatasetPtr> datasets;
    for (const Entry& entry : entries(core)) {
        if (!wanted(type, entry.type))
            continue;
        if (entry.type == esriDTFeatureDataset) {
            datasets.emplace_back(open_feature_dataset(core.object(), entry.name));
            continue;
        }
        GdalErrorScope quiet;
        // An Entry keeps the name and not the layer, so the layer is looked up again here. One
        // that the driver does not find is left out, and the rest are still returned.
        if (OGRLayer* layer = core.dataset().GetLayerByName(to_utf8(entry.name).c_str()))
            datasets.emplace_back(table_object(core, *layer));
    }
    return make_list_enum<IEnumDataset, IDataset>(std::move(datasets));
}

}  // namespace gdb
