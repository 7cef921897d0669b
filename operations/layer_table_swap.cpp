/*
 * Moves map layers and stand-alone tables from one table object to another while keeping their
 * selected rows. layers_and_tables_over matches them by dataset path, and its list is what
 * show_table_in_each later takes, handing each entry that needs it to show_table_in. Selections
 * cross as bare row ids, so they mean the same rows only if the new table kept the ids of the old
 * one.
 */
#include "operations/layer_table_swap.h"

#include <vector>

#include "core/dataset_utils.h"
#include "core/map_access_path.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"

namespace velkor {

namespace {

ITablePtr table_shown_by(IUnknown* layer_or_table)
{
    if (const IFeatureLayerPtr layer{layer_or_table})
        return ITablePtr(layer->FeatureClass());
    if (const IStandaloneTablePtr standalone{layer_or_table})
        return standalone->Table();
    return nullptr;
}

bool reads_dataset_at(IUnknown* layer_or_table, const std::wstring& path)
{
    try {
        // The table is tested first, so a layer without one is no match and its path is not asked
        // for.
        return table_shown_by(layer_or_table) &&
            utils::same_data_path(utils::get_dataset_path(layer_or_table, false), path);
    } catch (const _com_error&) {
        // A source whose path cannot be built is another dataset.
        return false;
    }
}

}  // namespace

ISelectionSetPtr same_ids_in(ISelectionSet* selection, ITable* table)
{
    if (!selection)
        return nullptr;
    std::vector<long long> ids;
    IEnumIDsPtr enumeration = selection->IDs();
    enumeration->Reset();
    // The value -1 marks the end of the ids, so it is not collected.
    for (long long id = enumeration->Next(); id != -1; id = enumeration->Next())
        ids.push_back(id);
    // Starts from an empty set, so it ends up with the listed ids and no others.
    ISelectionSetPtr same = table->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    same->AddList(ids);
    return same;
}

void show_table_in(IUnknown* layer_or_table, ITable* table)
{
    const ITableSelectionPtr selectable(layer_or_table);
    // Read before the move, which clears the selection.
    const ISelectionSetPtr selected = selectable ? selectable->SelectionSet() : nullptr;
    // The ids are copied into a set of the new table now; an empty selection gives null and
    // nothing is put back later.
    const ISelectionSetPtr kept = selected && selected->Count() > 0 ? same_ids_in(selected.get(), table) : nullptr;
    if (const IFeatureLayerPtr layer{layer_or_table})
        layer->putref_FeatureClass(IFeatureClassPtr(table).get());
    else if (const IStandaloneTablePtr standalone{layer_or_table})
        standalone->putref_Table(table);
    else
        return;
    // A set in kept implies that selectable is not null, since it was read through it. This comes
    // after the move, which would clear it.
    if (kept)
        selectable->putref_SelectionSet(kept.get());
}

std::vector<IUnknownPtr> layers_and_tables_over(IMxDocument* document, ITable* table)
{
    std::vector<IUnknownPtr> found;
    if (!document || !table)
        return found;
    const std::wstring path = utils::get_dataset_path(table, false);
    if (path.empty())
        return found;
    IMapsPtr maps = document->Maps();
    for (long m = 0; m < maps->Count(); ++m) {
        IMapPtr map = maps->Item(m);
        IEnumLayerPtr layers = map->Layers(nullptr, true);
        for (ILayerPtr layer = layers->Next(); layer; layer = layers->Next())
            if (reads_dataset_at(layer.get(), path))
                found.push_back(IUnknownPtr(layer));
        // A map that does not offer this interface adds only its layers.
        if (const IStandaloneTableCollectionPtr tables{map}) {
            for (long t = 0; t < tables->StandaloneTableCount(); ++t) {
                IUnknownPtr standalone(tables->StandaloneTable(t));
                if (reads_dataset_at(standalone.get(), path))
                    found.push_back(standalone);
            }
        }
    }
    return found;
}

std::vector<IUnknownPtr> show_table_in_each(const std::vector<IUnknownPtr>& layers_and_tables, ITable* table)
{
    std::vector<IUnknownPtr> moved;
    for (const IUnknownPtr& layer_or_table : layers_and_tables) {
        // COM promises one identity per object only through IUnknown, so both sides are converted
        // to it. A second table object opened on the same dataset therefore counts as different,
        // and its layer is moved.
        if (IUnknownPtr(table_shown_by(layer_or_table.get())) == IUnknownPtr(table))
            continue;
        show_table_in(layer_or_table.get(), table);
        moved.push_back(layer_or_table);
    }
    return moved;
}

}  // namespace velkor
