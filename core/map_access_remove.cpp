/*
 * Takes layers and stand-alone tables out of all maps of a document, chosen by data-source path or
 * by the object they show. Each public function builds a test, and shared helpers walk the maps
 * and delete what passes it. The path functions announce the change to the active view themselves.
 * The functions for one kind of object do not, so a direct caller must refresh;
 * remove_dataset_from_maps picks the right one of them and then refreshes everything once.
 */
#include "core/map_access.h"

#include <functional>

#include "core/map_access_path.h"
#include "core/workspace_utils.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/workspace.h"

namespace utils {

namespace {

using layer_test = std::function<bool(ILayer*)>;
using table_test = std::function<bool(IStandaloneTable*)>;

IMxDocument& checked(IMxDocument* document)
{
    if (!document)
        _com_issue_errorex(E_POINTER, L"No map document.");
    return *document;
}

void delete_layers(IMap* map, const layer_test& test)
{
    // The enumeration is a snapshot, so deleting while walking it is safe.
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    while (ILayerPtr layer = layers->Next()) {
        if (test(layer))
            map->DeleteLayer(layer);
    }
}

void remove_tables(IMap* map, const table_test& test)
{
    // A map that offers no table collection has nothing to remove.
    IStandaloneTableCollectionPtr tables{map};
    if (!tables)
        return;
    // The count is read again after each removal, and the index steps back,
    // so that no table is skipped.
    for (long i = 0; i < tables->StandaloneTableCount(); ++i) {
        IStandaloneTablePtr table = tables->StandaloneTable(i);
        if (test(table)) {
            tables->RemoveStandaloneTable(table);
            // With tables A, B, C, removing B at index 1 sets i to 0; the loop's increment makes
            // it 1 again, where C now stands. The index must be signed, since removing the first
            // table takes it to -1 for a moment.
            --i;
        }
    }
}

void for_each_map(IMxDocument& document, const std::function<void(IMap*)>& visit)
{
    IMapsPtr maps = document.Maps();
    for (long m = 0; m < maps->Count(); ++m)
        visit(maps->Item(m));
}

void remove_from_maps(IMxDocument& document, const layer_test& layers, const table_test& tables)
{
    for_each_map(document, [&](IMap* map) {
        // An empty test means that this kind of content is left alone; callers pass nullptr for
        // it.
        if (layers)
            delete_layers(map, layers);
        if (tables)
            remove_tables(map, tables);
    });
}

// The feature class a layer shows; null for other layers and broken ones.
IFeatureClassPtr shown_class(ILayer* layer)
{
    IFeatureLayerPtr feature_layer{layer};
    return feature_layer ? feature_layer->FeatureClass() : nullptr;
}

IWorkspacePtr workspace_of(IUnknown* dataset)
{
    return get_workspace(IDatasetPtr(dataset));
}

std::wstring name_of(IUnknown* dataset)
{
    IDatasetPtr named{dataset};
    return named ? named->Name() : std::wstring();
}

// Whether a class lies in a feature dataset, and that dataset's name.
struct holder_name {
    // Kept apart from the name, so that lying in no feature dataset differs from lying in one with
    // an empty name.
    bool inside = false;
    std::wstring name;
};

holder_name feature_dataset_of(IFeatureClass* feature_class)
{
    // The class is used unchecked, so callers rule out null first.
    IDatasetPtr holder{feature_class->FeatureDataset()};
    return holder ? holder_name{true, holder->Name()} : holder_name{};
}

}  // namespace

void remove_layers_with_path(const std::wstring& path, IMxDocument* document)
{
    IMxDocument& doc = checked(document);
    // An empty path gives a test that matches nothing: no layer goes, yet the view is still
    // notified.
    const detail::data_source_at at_path(path);
    for_each_map(doc, [&](IMap* map) {
        if (map->LayerCount() > 0)
            delete_layers(map, [&](ILayer* layer) {
                IAttributeTablePtr shown{layer};
                return shown && at_path(shown);
            });
    });
    doc.ActiveView()->ContentsChanged();
}

void remove_tables_with_path(const std::wstring& path, IMxDocument* document)
{
    IMxDocument& doc = checked(document);
    const detail::data_source_at at_path(path);
    for_each_map(doc, [&](IMap* map) { remove_tables(map, [&](IStandaloneTable* table) { return at_path(table); }); });
    doc.ActiveView()->ContentsChanged();
}

void remove_workspace_from_maps(IWorkspace* workspace, IMxDocument* document)
{
    IMxDocument& doc = checked(document);
    remove_from_maps(
        doc,
        [&](ILayer* layer) {
            IFeatureClassPtr shown = shown_class(layer);
            // A layer without a feature class cannot be tied to a workspace and stays.
            return shown && is_same_workspace(workspace_of(shown), workspace);
        },
        [&](IStandaloneTable* table) {
            ITablePtr shown = table->Table();
            return shown && is_same_workspace(workspace_of(shown), workspace);
        });
}

void remove_feature_dataset_from_maps(IFeatureDataset* feature_dataset, IMxDocument* document)
{
    // The document is checked before the object, so a missing document raises E_POINTER even when
    // there is nothing to remove.
    IMxDocument& doc = checked(document);
    if (!feature_dataset)
        return;
    // Workspace and name are read once, before the walk starts deleting layers, and each shown
    // class is compared with them.
    IWorkspacePtr workspace = workspace_of(feature_dataset);
    const std::wstring name = name_of(feature_dataset);
    remove_from_maps(
        doc,
        [&](ILayer* layer) {
            IFeatureClassPtr shown = shown_class(layer);
            if (!shown || !is_same_workspace(workspace_of(shown), workspace))
                return false;
            const holder_name holder = feature_dataset_of(shown);
            return holder.inside && holder.name == name;
        },
        nullptr);
}

void remove_feature_class_from_maps(IFeatureClass* feature_class, IMxDocument* document)
{
    IMxDocument& doc = checked(document);
    if (!feature_class)
        return;
    IWorkspacePtr workspace = workspace_of(feature_class);
    const std::wstring name = name_of(feature_class);
    const holder_name holder = feature_dataset_of(feature_class);
    remove_from_maps(
        doc,
        [&](ILayer* layer) {
            IFeatureClassPtr shown = shown_class(layer);
            if (!shown || name_of(shown) != name || !is_same_workspace(workspace_of(shown), workspace))
                return false;
            const holder_name shown_holder = feature_dataset_of(shown);
            // Two classes outside any feature dataset match by name and workspace alone. If just
            // one lies inside, they differ: "roads" in the dataset "transport" does not take out a
            // layer of a "roads" at the top level.
            if (!holder.inside && !shown_holder.inside)
                return true;
            return holder.inside && shown_holder.inside && holder.name == shown_holder.name;
        },
        nullptr);
}

void remove_table_from_maps(ITable* table, IMxDocument* document)
{
    IMxDocument& doc = checked(document);
    if (!table)
        return;
    IWorkspacePtr workspace = workspace_of(table);
    const std::wstring name = name_of(table);
    remove_from_maps(doc, nullptr, [&](IStandaloneTable* candidate) {
        // A stand-alone table that gives no table behind it is kept.
        ITablePtr shown = candidate->Table();
        return shown && name_of(shown) == name && is_same_workspace(workspace_of(shown), workspace);
    });
}

void remove_dataset_from_maps(IUnknown* object, IMxDocument* document)
{
    IMxDocument& doc = checked(document);
    // The first interface the object answers to decides. A feature class can be used as a table
    // too, so it must be tried before ITable; otherwise its layers would stay and only stand-alone
    // tables would be searched.
    if (IWorkspacePtr workspace{object}) {
        remove_workspace_from_maps(workspace, &doc);
    } else if (IFeatureDatasetPtr feature_dataset{object}) {
        remove_feature_dataset_from_maps(feature_dataset, &doc);
    } else if (IFeatureLayerPtr layer{object}) {
        // A layer without a class passes null, which removes nothing.
        remove_feature_class_from_maps(layer->FeatureClass(), &doc);
    } else if (IFeatureClassPtr feature_class{object}) {
        remove_feature_class_from_maps(feature_class, &doc);
    } else if (IStandaloneTablePtr standalone{object}) {
        remove_table_from_maps(standalone->Table(), &doc);
    } else if (ITablePtr table{object}) {
        remove_table_from_maps(table, &doc);
    }
    // Reached for null and unknown objects too, as no branch returns early.
    IActiveViewPtr view = doc.ActiveView();
    view->ContentsChanged();
    doc.UpdateContents();
    view->Refresh();
}

}  // namespace utils
